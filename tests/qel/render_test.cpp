// Renders the controls to PNG files in the build tree for a person to look
// at: a light theme, a dark theme and Arabic (right to left). Each render is
// checked for layout facts: order and overlap, text on one line, sides that
// swap in right to left, and colours at known points.
#include "qel/l10n/l10n.h"
#include "qel/misc/app_theme.h"
#include "qel/widgets/dialog.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/expansion_card.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/placeholders.h"
#include "qel/widgets/popup_route.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/qel_icon.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/tab_bar.h"
#include "widget_support.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

// The strings are read from S::current() while the widgets are built, so the wanted locale has to
// be loaded before this call. The controls go straight into the root's own layout, which
// expectColumnInOrder() walks item by item.
std::unique_ptr<QWidget> gallery(ThemePtr theme) {
  const S& s = S::current();
  auto root = host(theme, {420, 900});
  // Autofill paints the palette's Window colour set below. render() later samples that fill near
  // the bottom edge and compares it with the theme's first background colour, so the two theme
  // colours have to agree.
  root->setAutoFillBackground(true);
  QPalette p = root->palette();
  p.setColor(QPalette::Window, toQColor(theme->colorScheme.background));
  root->setPalette(p);
  auto* column = new QVBoxLayout(root.get());

  auto* buttons = new QWidget;
  auto* row = new QHBoxLayout(buttons);
  QWidget* first =
      QelButton::text(new QelIcon(IconGlyph::add), QelButton::label(s.addList()), [] {});
  // inRoot() finds widgets by object name, so these names must stay in step with the ones render()
  // asks for.
  first->setObjectName(QStringLiteral("firstButton"));
  row->addWidget(first);
  QWidget* second = QelButton::elevated(QelButton::label(s.follow()), [] {});
  second->setObjectName(QStringLiteral("secondButton"));
  row->addWidget(second);
  row->addWidget(QelButton::card(nullptr, QelButton::label(s.share()), [] {}));
  row->addWidget(QelButton::transparent(new QelIcon(IconGlyph::moreVert), nullptr, {}));
  column->addWidget(buttons);

  QelListTile::Options tile;
  tile.leading = new QelIcon(IconGlyph::check);
  tile.leading->setObjectName(QStringLiteral("tileLeading"));
  tile.title = s.settings();
  tile.subtitle = s.smallImageSubTitle();
  tile.trailing = new QelIcon(IconGlyph::chevronBack);
  tile.onTap = [] {};
  column->addWidget(new QelListTile(tile));
  QelListTile::Options disabled;
  disabled.title = s.copy();
  disabled.subtitle = s.SelectCopyTweetText();
  disabled.enabled = false;
  column->addWidget(new QelListTile(disabled));
  QelListTile::Options card;
  card.title = s.bookmarks();
  card.leading = new QelIcon(IconGlyph::add);
  column->addWidget(new QelListCard(card));
  // The two numbers are equal in this tile and differ in the next one, so the picture holds both
  // cases of a radio tile.
  column->addWidget(new QelRadioTile<int>(
      1, 1, [](const int&) {}, s.lightTheme()));
  column->addWidget(new QelRadioTile<int>(
      2, 1, [](const int&) {}, s.appLanguage()));
  column->addWidget(new QelSwitchTile(
      true, [](bool) {}, s.performanceMode(), s.reducesAnimationsAndEffects()));
  column->addWidget(new QelSwitchTile(
      false, [](bool) {}, s.smallImage()));
  column->addWidget(
      new ExpansionCard(s.timeline(), {new QLabel(s.foryou()), new QLabel(s.mentions())}, false));
  column->addWidget(new BottomSheetHeader(s.videoQuality()));
  column->addWidget(
      new QelDialog({.title = s.clearCache(),
                     .content = new QLabel(s.countBookMarks(QStringLiteral("42"))),
                     .actions = QList<QWidget*>{
                         QelButton::text(nullptr, QelButton::label(s.cancel()), [] {}),
                         QelButton::elevated(QelButton::label(s.clearSuccess()), [] {})}}));
  // The stretch takes the spare height, which keeps the controls at the top and leaves a bare
  // strip at the bottom for the background check in render().
  column->addStretch();
  return root;
}

// A page: scaffold, floating app bar, a tab bar, an error message and the
// loading placeholders in a scroll view.
std::unique_ptr<QWidget> page(const VelkoThemeData& data) {
  auto theme = std::make_shared<const VelkoTheme>(data, 0, false, QString(), QString());
  auto root = std::make_unique<QWidget>();
  root->resize(420, 900);
  // The theme is put on the root before any child is created under it.
  setVelkoTheme(root.get(), theme);
  const S& s = S::current();
  auto* list = new LazyList;
  list->setFloatingHeader(new VelkoSliverAppBar(new QLabel(s.timeline()), {}, true));
  QList<VelkoTab*> tabs;
  const QString names[] = {s.foryou(), s.mentions(), s.bookmarks()};
  for (const QString& n : names) {
    tabs << new VelkoTab({.icon = new QelIcon(IconGlyph::check), .text = n});
    // The size is read after the append, so the names count from 1: tab1, tab2, tab3. The test
    // looks up the first two.
    tabs.back()->setObjectName(QStringLiteral("tab%1").arg(tabs.size()));
  }
  // The 3 has to match the number of entries in names above; adding a tab means changing both.
  auto* controller = new TabController(3, 1, root.get());
  auto* tabBar =
      new VelkoTabBar({.tabs = tabs, .padding = EdgeInsets::all(8), .controller = controller});
  // The 16 is the tab bar's padding of 8 above plus 8 below, so a change to EdgeInsets::all(8) has
  // to be followed here. The cast drops any fraction of a pixel.
  tabBar->setFixedHeight(static_cast<int>(VelkoTab::height(root.get()) + 16));
  list->setBeginSegments({tabBar, new TweetListInfoMessageLoadingShimmer(nullptr),
                          new LoadingError(
                              s.errorLoading(), [] {}, [] {})});
  list->setEndSegments({new TweetListLoadingSliver, new SliverBottomPadding});
  auto* l = new QVBoxLayout(root.get());
  // Without margins the scaffold reaches the window's edges, so the corner pixels the test samples
  // belong to the page and not to a border around it.
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new VelkoScaffold(list, false));
  return root;
}

// Grabs the widget with its children and writes the picture as a PNG. A failed write is recorded
// as a test failure, but the image is still returned, so the caller's colour and layout checks run
// anyway.
QImage save(QWidget* root, const char* name) {
  const QImage image = root->grab().toImage();
  QDir().mkpath(QStringLiteral(QEL_RENDER_DIR));
  const QString path = QStringLiteral(QEL_RENDER_DIR "/%1.png").arg(QLatin1String(name));
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return image;
}

// Lets the fades finish and the shimmer's band stand in the middle.
void settlePage(QWidget* root) {
  // The order matters: events settle first, then the animations are put in their final or fixed
  // state, and the lists are laid out last, so that they measure the finished state.
  settle(root);
  // A fixed phase makes the moving band look the same in each run, whatever the time of the grab.
  for (auto* shimmer : root->findChildren<SliverLoadingShimmer*>()) shimmer->setPhase(0.5);
  // Jumping a running animation to its full duration gives it its end value and stops it. Those
  // with another loop count, such as -1 for endless, are left alone because the end of one loop is
  // not their end.
  for (auto* a : root->findChildren<QVariantAnimation*>())
    if (a->loopCount() == 1 && a->state() == QAbstractAnimation::Running)
      a->setCurrentTime(a->duration());
  for (auto* list : root->findChildren<LazyList*>()) list->layoutNow();
  QApplication::processEvents();
}

// Gives a named widget's rectangle in the root's coordinates, so widgets with different parents
// can be compared. A missing name records a failure and yields an empty rectangle, which lets the
// caller carry on without a null pointer.
QRect inRoot(QWidget* root, const char* name) {
  auto* w = root->findChild<QWidget*>(QLatin1String(name));
  EXPECT_TRUE(w) << name;
  return w ? QRect(w->mapTo(root, QPoint(0, 0)), w->size()) : QRect();
}

// Every shown label without word wrap holds its text on one line, uncut.
void expectTextOnOneLine(QWidget* root, const char* render, int texts) {
  // Counts the texts really examined. Without the minimum at the end, a render whose labels were
  // all hidden or empty would pass with nothing checked.
  int checked = 0;
  for (auto* label : root->findChildren<QLabel*>()) {
    // isVisibleTo(root) asks whether the label would show if the root were shown, so the check
    // does not depend on the root being on screen.
    if (!label->isVisibleTo(root) || label->wordWrap() || label->text().isEmpty()) continue;
    const int needed = label->fontMetrics().horizontalAdvance(label->text());
    EXPECT_LE(needed, label->contentsRect().width())
        << render << ": \"" << label->text().toStdString() << "\" does not fit";
    // With a line spacing of 20 the limit is 40, so a label 39 high still passes while one of 40
    // fails.
    EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing())
        << render << ": \"" << label->text().toStdString() << "\" takes two lines";
    ++checked;
  }
  for (auto* text : root->findChildren<ElidedText*>()) {
    if (!text->isVisibleTo(root) || text->text().isEmpty()) continue;
    // The comparison is with a list of exactly one entry, the full text, so both a shortened line
    // and a second line fail.
    EXPECT_EQ(text->visibleLines(), QStringList{text->text()})
        << render << ": \"" << text->text().toStdString() << "\" is not one whole line";
    ++checked;
  }
  EXPECT_GE(checked, texts) << render << ": texts went missing";
}

// The column's controls stand one below the other, inside the window.
void expectColumnInOrder(QWidget* root, const char* render) {
  QLayout* column = root->layout();
  int bottom = 0;
  for (int i = 0; i < column->count(); ++i) {
    QWidget* w = column->itemAt(i)->widget();
    // The stretch at the end of the column is a layout item without a widget.
    if (!w) continue;
    EXPECT_GE(w->y(), bottom) << render << ": control " << i << " overlaps the one above";
    EXPECT_GE(w->x(), 0) << render;
    EXPECT_LE(w->geometry().right(), root->width()) << render;
    EXPECT_GT(w->height(), 0) << render << ": control " << i;
    // QRect::bottom() is y + height - 1: a control at y 10 with height 30 leaves 39 as the least y
    // for the next one.
    bottom = w->geometry().bottom();
  }
  EXPECT_LE(bottom, root->height()) << render << ": the controls overflow the window";
}

// Builds the gallery, lays it out, saves the picture and then checks it. The direction is set
// before settle() so that the children inherit it and the layout is mirrored before the grab.
void render(const char* name, const VelkoThemeData& data, Qt::LayoutDirection direction) {
  auto root = gallery(themeFor(data));
  root->setLayoutDirection(direction);
  settle(root.get());
  const QImage image = save(root.get(), name);
  // Below the controls only the theme's background shows.
  EXPECT_EQ(image.pixel(2, image.height() - 2), static_cast<QRgb>(data.backgroundColors().front()))
      << name;
  expectColumnInOrder(root.get(), name);
  expectTextOnOneLine(root.get(), name, 18);
  // The buttons share one row; leading icons and reading order follow the
  // direction.
  const QRect first = inRoot(root.get(), "firstButton");
  const QRect second = inRoot(root.get(), "secondButton");
  // Centres are compared, not top edges, so buttons of different heights still count as one row.
  EXPECT_EQ(first.center().y(), second.center().y()) << name;
  const QRect leading = inRoot(root.get(), "tileLeading");
  if (direction == Qt::LeftToRight) {
    EXPECT_LT(first.right(), second.left()) << name;
    EXPECT_LT(leading.center().x(), root->width() / 2) << name;
  } else {
    EXPECT_GT(first.left(), second.right()) << name;
    EXPECT_GT(leading.center().x(), root->width() / 2) << name;
  }
}

}  // namespace

// The locale is shared state that gallery() reads, so Arabic is loaded only after both
// left-to-right renders. The reset at the end keeps it from reaching later tests.
TEST(Renders, LightDarkAndArabic) {
  resetLocalisationForTesting();
  render("controls_light", freshSky(), Qt::LeftToRight);
  render("controls_dark", darkOcean(), Qt::LeftToRight);
  S::load(Locale{QStringLiteral("ar"), std::nullopt, std::nullopt});
  render("controls_arabic_rtl", freshSky(), Qt::RightToLeft);
  resetLocalisationForTesting();
}

TEST(Renders, ScaffoldPlaceholdersAndTabBar) {
  resetLocalisationForTesting();
  for (const auto& [name, data] :
       {std::pair{"page_light", freshSky()}, std::pair{"page_dark", darkOcean()}}) {
    auto root = page(data);
    // Has to come before the grab, or the picture could catch a fade halfway.
    settlePage(root.get());
    const QImage image = save(root.get(), name);
    // The page background shows at the bottom corner: the theme's first
    // background colour.
    EXPECT_EQ(image.pixel(2, image.height() - 2),
              static_cast<QRgb>(data.backgroundColors().front()));
    // The app bar's title is drawn dark on light and light on dark.
    auto* bar = root->findChild<VelkoSliverAppBar*>();
    // A fatal check, because the bar is dereferenced right after it.
    ASSERT_TRUE(bar);
    const double lightness =
        bar->title()->palette().color(bar->title()->foregroundRole()).lightnessF();
    // Compares two yes/no answers, so each theme is tested both ways: a lightness of 0.9 passes
    // for Dark Ocean and fails for the light theme, and 0.1 does the opposite.
    EXPECT_EQ(lightness > 0.5, data.name() == QLatin1String("Dark Ocean")) << name;
    // The tabs stand in one row, first to last from the left, below the bar.
    const QRect tab1 = inRoot(root.get(), "tab1");
    const QRect tab2 = inRoot(root.get(), "tab2");
    EXPECT_EQ(tab1.center().y(), tab2.center().y()) << name;
    EXPECT_LE(tab1.right(), tab2.left()) << name;
    expectTextOnOneLine(root.get(), name, 4);
  }
  // Loaded before page() is called, since the page takes its strings while it is being built.
  S::load(Locale{QStringLiteral("ar"), std::nullopt, std::nullopt});
  auto rtl = page(freshSky());
  // Set on the finished page but before settlePage(), whose layout pass then works with the
  // mirrored direction.
  rtl->setLayoutDirection(Qt::RightToLeft);
  settlePage(rtl.get());
  const QImage image = save(rtl.get(), "page_arabic_rtl");
  // The scroll bar moves to the left; the background shows on the right.
  EXPECT_EQ(image.pixel(image.width() - 2, image.height() - 2),
            static_cast<QRgb>(freshSky().backgroundColors().front()));
  // Right to left, the first tab stands on the right.
  EXPECT_GE(inRoot(rtl.get(), "tab1").left(), inRoot(rtl.get(), "tab2").right());
  expectTextOnOneLine(rtl.get(), "page_arabic_rtl", 4);
  resetLocalisationForTesting();
}
