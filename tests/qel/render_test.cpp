// Renders the controls to PNG files in the build tree for a person to look
// at: a light theme, a dark theme and Arabic (right to left).
#include "qel/l10n/l10n.h"
#include "qel/misc/app_theme.h"
#include "qel/widgets/dialog.h"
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

std::unique_ptr<QWidget> gallery(ThemePtr theme) {
  const S& s = S::current();
  auto root = host(theme, {420, 900});
  root->setAutoFillBackground(true);
  QPalette p = root->palette();
  p.setColor(QPalette::Window, toQColor(theme->colorScheme.background));
  root->setPalette(p);
  auto* column = new QVBoxLayout(root.get());

  auto* buttons = new QWidget;
  auto* row = new QHBoxLayout(buttons);
  row->addWidget(
      QelButton::text(new QelIcon(IconGlyph::add), QelButton::label(s.addList()), [] {}));
  row->addWidget(QelButton::elevated(QelButton::label(s.follow()), [] {}));
  row->addWidget(QelButton::card(nullptr, QelButton::label(s.share()), [] {}));
  row->addWidget(QelButton::transparent(new QelIcon(IconGlyph::moreVert), nullptr, {}));
  column->addWidget(buttons);

  QelListTile::Options tile;
  tile.leading = new QelIcon(IconGlyph::check);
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
  column->addStretch();
  return root;
}

// A page: scaffold, floating app bar, a tab bar, an error message and the
// loading placeholders in a scroll view.
std::unique_ptr<QWidget> page(const VelkoThemeData& data) {
  auto theme = std::make_shared<const VelkoTheme>(data, 0, false, QString(), QString());
  auto root = std::make_unique<QWidget>();
  root->resize(420, 900);
  setVelkoTheme(root.get(), theme);
  const S& s = S::current();
  auto* list = new LazyList;
  list->setFloatingHeader(new VelkoSliverAppBar(new QLabel(s.timeline()), {}, true));
  QList<VelkoTab*> tabs;
  const QString names[] = {s.foryou(), s.mentions(), s.bookmarks()};
  for (const QString& n : names)
    tabs << new VelkoTab({.icon = new QelIcon(IconGlyph::check), .text = n});
  auto* controller = new TabController(3, 1, root.get());
  auto* tabBar =
      new VelkoTabBar({.tabs = tabs, .padding = EdgeInsets::all(8), .controller = controller});
  tabBar->setFixedHeight(static_cast<int>(VelkoTab::height(root.get()) + 16));
  list->setBeginSegments({tabBar, new TweetListInfoMessageLoadingShimmer(nullptr),
                          new LoadingError(
                              s.errorLoading(), [] {}, [] {})});
  list->setEndSegments({new TweetListLoadingSliver, new SliverBottomPadding});
  auto* l = new QVBoxLayout(root.get());
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new VelkoScaffold(list, false));
  return root;
}

QImage save(QWidget* root, const char* name) {
  const QImage image = root->grab().toImage();
  QDir().mkpath(QStringLiteral(QEL_RENDER_DIR));
  const QString path = QStringLiteral(QEL_RENDER_DIR "/%1.png").arg(QLatin1String(name));
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return image;
}

// Lets the fades finish and the shimmer's band stand in the middle.
void settlePage(QWidget* root) {
  settle(root);
  for (auto* shimmer : root->findChildren<SliverLoadingShimmer*>()) shimmer->setPhase(0.5);
  for (auto* a : root->findChildren<QVariantAnimation*>())
    if (a->loopCount() == 1 && a->state() == QAbstractAnimation::Running)
      a->setCurrentTime(a->duration());
  for (auto* list : root->findChildren<LazyList*>()) list->layoutNow();
  QApplication::processEvents();
}

void render(const char* name, ThemePtr theme, Qt::LayoutDirection direction) {
  auto root = gallery(std::move(theme));
  root->setLayoutDirection(direction);
  settle(root.get());
  const QImage image = root->grab().toImage();
  QDir().mkpath(QStringLiteral(QEL_RENDER_DIR));
  const QString path = QStringLiteral(QEL_RENDER_DIR "/%1.png").arg(QLatin1String(name));
  ASSERT_TRUE(image.save(path)) << path.toStdString();
  // Something was drawn: more than the background colour.
  const QRgb background = image.pixel(1, 1);
  int differing = 0;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4) differing += image.pixel(x, y) != background;
  EXPECT_GT(differing, 500);
}

}  // namespace

TEST(Renders, LightDarkAndArabic) {
  resetLocalisationForTesting();
  render("controls_light", themeFor(freshSky()), Qt::LeftToRight);
  render("controls_dark", themeFor(darkOcean()), Qt::LeftToRight);
  S::load(Locale{QStringLiteral("ar"), std::nullopt, std::nullopt});
  render("controls_arabic_rtl", themeFor(freshSky()), Qt::RightToLeft);
  resetLocalisationForTesting();
}

TEST(Renders, ScaffoldPlaceholdersAndTabBar) {
  resetLocalisationForTesting();
  for (const auto& [name, data] :
       {std::pair{"page_light", freshSky()}, std::pair{"page_dark", darkOcean()}}) {
    auto root = page(data);
    settlePage(root.get());
    const QImage image = save(root.get(), name);
    // The page background shows at the bottom corner: the theme's first
    // background colour.
    EXPECT_EQ(image.pixel(2, image.height() - 2),
              static_cast<QRgb>(data.backgroundColors().front()));
    // The app bar's title is drawn dark on light and light on dark.
    auto* bar = root->findChild<VelkoSliverAppBar*>();
    ASSERT_TRUE(bar);
    const double lightness =
        bar->title()->palette().color(bar->title()->foregroundRole()).lightnessF();
    EXPECT_EQ(lightness > 0.5, data.name() == QLatin1String("Dark Ocean")) << name;
  }
  S::load(Locale{QStringLiteral("ar"), std::nullopt, std::nullopt});
  auto rtl = page(freshSky());
  rtl->setLayoutDirection(Qt::RightToLeft);
  settlePage(rtl.get());
  save(rtl.get(), "page_arabic_rtl");
  resetLocalisationForTesting();
}
