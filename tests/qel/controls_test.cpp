// Kit controls under the offscreen platform: buttons, tiles, radio and switch
// tiles, disabled looks, the dialog and its action bar, the expansion card and
// the load-more listener.
#include "platform/async/clock.h"
#include "qel/animations/animations.h"
#include "qel/l10n/l10n.h"
#include "qel/theme/text_style.h"
#include "qel/widgets/color_picker.h"
#include "qel/widgets/dialog.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/expansion_card.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/load_more_listener.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/popup_route.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/qel_icon.h"
#include "qel/widgets/spacers.h"
#include "qt_printers.h"
#include "widget_support.h"

#include <QCoro/QCoroSignal>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

TEST(QelButtonWidget, WithoutActionIsDisabledAndDimmed) {
  auto root = host(themeFor(freshSky()));
  auto* layout = new QVBoxLayout(root.get());
  auto* transparent = QelButton::transparent(new QelIcon(IconGlyph::add), nullptr, {});
  auto* card = QelButton::card(nullptr, QelButton::label("x"), {});
  auto* enabledCard = QelButton::card(nullptr, QelButton::label("x"), [] {});
  for (QWidget* w : {static_cast<QWidget*>(transparent), static_cast<QWidget*>(card),
                     static_cast<QWidget*>(enabledCard)})
    layout->addWidget(w);
  settle(root.get());

  EXPECT_FALSE(transparent->isEnabled());
  EXPECT_EQ(transparent->foregroundColor(), 0x80000000u);  // on-background at 50%
  EXPECT_EQ(card->foregroundColor(), 0x80000000u);
  EXPECT_EQ(alphaOf(card->backgroundColor()), 0);
  EXPECT_EQ(enabledCard->backgroundColor(), 0x14618DE3u);
  EXPECT_EQ(enabledCard->foregroundColor(), 0xFF000000u);
}

TEST(QelButtonWidget, SpacerOnlyBetweenIconAndLabel) {
  auto root = host(themeFor(freshSky()));
  int taps = 0;
  auto* iconOnly = QelButton::text(
      new QelIcon(IconGlyph::add), nullptr, [&] { ++taps; }, root.get());
  auto* both = QelButton::text(
      new QelIcon(IconGlyph::add), QelButton::label("Add"), [] {}, root.get());
  auto* elevated = QelButton::elevated(
      QelButton::label("Go"), [] {}, root.get());
  settle(root.get());
  EXPECT_EQ(iconOnly->spacerWidget(), nullptr);
  ASSERT_NE(both->spacerWidget(), nullptr);
  EXPECT_EQ(static_cast<Spacer*>(both->spacerWidget())->extent(), 8);
  EXPECT_EQ(elevated->iconWidget(), nullptr);
  click(iconOnly);
  EXPECT_EQ(taps, 1);
  // The transparent look falls back to the base spacing all round.
  auto* plain = QelButton::transparent(
      nullptr, QelButton::label("p"), [] {}, std::nullopt, root.get());
  EXPECT_EQ(plain->contentPadding(), EdgeInsets::all(16));
}

TEST(QelListTileWidget, TrailingSitsAtTheEndWithoutTitle) {
  auto root = host(themeFor(freshSky()), {400, 100});
  auto* layout = new QVBoxLayout(root.get());
  layout->setContentsMargins(0, 0, 0, 0);
  QelListTile::Options o;
  o.trailing = new QelIcon(IconGlyph::check);
  auto* tile = new QelListTile(std::move(o));
  layout->addWidget(tile);
  layout->addStretch();
  settle(root.get());
  EXPECT_EQ(tile->trailingBox()->geometry().right(), tile->width() - 1);

  // Right to left: the far end is the left edge.
  root->setLayoutDirection(Qt::RightToLeft);
  settle(root.get());
  EXPECT_EQ(tile->trailingBox()->geometry().left(), 0);
}

TEST(QelListTileWidget, DisabledIgnoresTapsAndDims) {
  auto root = host(themeFor(freshSky()), {400, 200});
  auto* layout = new QVBoxLayout(root.get());
  int taps = 0;
  QelListTile::Options o;
  o.leading = new QelIcon(IconGlyph::add);
  o.title = QStringLiteral("Title");
  o.subtitle = QStringLiteral("Subtitle");
  o.onTap = [&] { ++taps; };
  o.enabled = false;
  auto* tile = new QelListTile(o);
  o.enabled = true;
  o.leading = nullptr;
  auto* enabled = new QelListTile(o);
  layout->addWidget(tile);
  layout->addWidget(enabled);
  settle(root.get());

  click(tile);
  EXPECT_EQ(taps, 0);
  click(enabled);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(tile->titleText()->textStyle().color, 0x80000000u);
  EXPECT_EQ(tile->subtitleText()->textStyle().color, 0x66000000u);
  EXPECT_EQ(enabled->subtitleText()->textStyle().color, 0xCC000000u);
  EXPECT_EQ(tile->iconColor(), 0x80000000u);
  // Subtitle two points below the small title style.
  EXPECT_EQ(tile->subtitleText()->textStyle().fontSize, 14);
}

TEST(QelListTileWidget, LongTitlesAreCut) {
  auto root = host(themeFor(freshSky()), {300, 400});
  auto* layout = new QVBoxLayout(root.get());
  const QString longTitle = QString("word ").repeated(60).trimmed();
  QelListTile::Options o;
  o.title = longTitle;
  auto* single = new QelListTile(o);
  o.multilineTitle = true;
  auto* multi = new QelListTile(o);
  layout->addWidget(single);
  layout->addWidget(multi);
  layout->addStretch();
  settle(root.get());
  const QStringList one = single->titleText()->visibleLines();
  ASSERT_EQ(one.size(), 1);
  EXPECT_TRUE(one.last().endsWith(QStringLiteral("…")));
  const QStringList three = multi->titleText()->visibleLines();
  ASSERT_EQ(three.size(), 3);
  EXPECT_TRUE(three.last().endsWith(QStringLiteral("…")));
}

TEST(QelRadioTileWidget, TapsSelectAndPaddingLinesUp) {
  struct Case {
    bool compact;
    int padding;
  };
  for (const Case c : {Case{false, 6}, Case{true, 2}}) {
    auto root = host(themeFor(freshSky(), c.compact), {400, 200});
    auto* layout = new QVBoxLayout(root.get());
    QList<QString> changes;
    auto* tile = new QelRadioTile<QString>(
        QStringLiteral("en"), QStringLiteral("en"), [&](const QString& v) { changes << v; },
        QStringLiteral("English"));
    layout->addWidget(tile);
    settle(root.get());
    EXPECT_TRUE(tile->radio()->selected());
    EXPECT_EQ(tile->leadingBox()->layout()->contentsMargins(),
              QMargins(c.padding, c.padding, c.padding, c.padding));
    click(tile);  // already selected: reported again
    click(tile->radio());
    EXPECT_EQ(changes, (QList<QString>{"en", "en"}));
  }
}

TEST(QelSwitchTileWidget, ReportsTheNegation) {
  auto root = host(themeFor(freshSky()), {400, 200});
  auto* layout = new QVBoxLayout(root.get());
  QList<bool> reported;
  auto* tile = new QelSwitchTile(
      true, [&](bool v) { reported << v; }, QStringLiteral("Media"));
  layout->addWidget(tile);
  settle(root.get());
  click(tile, {10, tile->height() / 2});
  click(tile->switchControl());
  EXPECT_EQ(reported, (QList<bool>{false, false}));
  // It shows what it was built with until the caller rebuilds it.
  EXPECT_TRUE(tile->switchControl()->value());
  EXPECT_EQ(tile->trailingBox()->layout()->contentsMargins(), QMargins());
}

namespace {
// A navigator filling a large window, one page on it, for dialogs to open on.
Navigator* dialogHost(QWidget* root) {
  auto* nav = new Navigator(root);
  nav->setGeometry(root->rect());
  nav->push(new FadePageRoute([] { return new QWidget; }, 250, false));
  return nav;
}
}  // namespace

TEST(QelDialogWidget, BodyScrollsWithinTheHeightCap) {
  auto root = host(themeFor(freshSky()), {1200, 1400});
  Navigator* nav = dialogHost(root.get());

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  for (int i = 0; i < 80; ++i) column->addWidget(new QLabel(QStringLiteral("line %1").arg(i)));
  auto* dialog = new QelDialog(
      {.title = QStringLiteral("Title"),
       .content = content,
       .actions = QList<QWidget*>{QelButton::text(nullptr, QelButton::label("ok"), [] {})}});
  showQelDialog(nav, dialog);
  nav->completeTransitions();
  settle(root.get());
  EXPECT_LE(dialog->height(), QelDialog::maxHeight);
  EXPECT_LE(dialog->width(), QelDialog::maxWidth);
  EXPECT_GT(dialog->body()->verticalScrollBar()->maximum(), 0);
  // Title and actions stay in place while the body scrolls.
  EXPECT_TRUE(dialog->actionBar()->isVisible());
  EXPECT_GE(dialog->actionBar()->geometry().bottom(), dialog->height() - 1 - 16);
}

TEST(QelDialogWidget, GrowsSmoothlyWhenItsContentChanges) {
  auto root = host(themeFor(freshSky()), {1200, 1400});
  Navigator* nav = dialogHost(root.get());
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->addWidget(new QLabel(QStringLiteral("one line")));
  auto* dialog = new QelDialog({.title = QStringLiteral("Title"), .content = content});
  showQelDialog(nav, dialog);
  nav->completeTransitions();
  settle(root.get());
  auto* animated = qobject_cast<QelAnimatedSize*>(dialog->parentWidget());
  ASSERT_NE(animated, nullptr);
  const int before = animated->height();
  for (int i = 0; i < 10; ++i) column->addWidget(new QLabel(QStringLiteral("more")));
  // The layout request climbs one level per turn of the event loop.
  for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
  // The size animates toward the new height instead of jumping there.
  auto* animation = animated->findChild<QVariantAnimation*>();
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
  EXPECT_GT(animation->endValue().toInt(), before);
  // Along the ease-in-out curve (0.42, 0, 0.58, 1): a quarter of the way in
  // it has gone about 13%, where a cubic in-out would have gone 6%.
  EXPECT_NEAR(animation->easingCurve().valueForProgress(0.25), 0.1291, 0.001);
  EXPECT_NEAR(animated->curve().valueForProgress(0.5), 0.5, 1e-6);
}

// Content reaching the dialog's edge: a clipping dialog cuts it to its
// rounded corners, a plain one leaves it square.
TEST(QelDialogWidget, AClippingDialogRoundsTheCornersOfItsContent) {
  for (const bool clip : {true, false}) {
    SCOPED_TRACE(clip ? "clipped" : "not clipped");
    auto root = host(themeFor(freshSky()), {600, 600});
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette p = content->palette();
    p.setColor(QPalette::Window, Qt::red);
    content->setPalette(p);
    content->setMinimumSize(300, 300);
    auto* dialog = new QelDialog(
        {.content = content, .antiAliasClip = clip, .contentPadding = EdgeInsets{}}, root.get());
    dialog->setGeometry(50, 50, 300, 300);
    root->show();
    settle(root.get());
    const QImage shot = root->grab().toImage();
    const QPoint corners[] = {{50, 50}, {349, 50}, {50, 349}, {349, 349}};
    for (const QPoint at : corners)
      EXPECT_EQ(shot.pixelColor(at) == QColor(Qt::red), !clip) << at.x() << "," << at.y();
    EXPECT_EQ(shot.pixelColor(200, 200), QColor(Qt::red));
  }
}

// Scrolling a clipping dialog's body leaves on screen what a fresh paint
// shows: no pixels from outside its rounded corners copied in as notches
// down its edge.
TEST(QelDialogWidget, AScrolledClippingDialogLeavesNoNotches) {
  auto root = host(themeFor(freshSky()), {600, 600});
  auto* barrier = new QWidget(root.get());  // the dimmed page below a dialog
  barrier->setAutoFillBackground(true);
  QPalette p = barrier->palette();
  p.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
  barrier->setPalette(p);
  barrier->setGeometry(root->rect());
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  for (int i = 0; i < 60; ++i) column->addWidget(new QLabel(QStringLiteral("language %1").arg(i)));
  auto* dialog = new QelDialog({.title = QStringLiteral("Title"),
                                .content = content,
                                .antiAliasClip = true,
                                .contentPadding = EdgeInsets{}},
                               root.get());
  dialog->setGeometry(50, 50, 320, 420);
  settle(root.get());
  QScrollBar* bar = dialog->body()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 200);
  for (int step = 0; step < 8; ++step) {
    bar->setValue(bar->value() + 29);  // a wheel notch at a time, each painted
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
  }
  const QImage onScreen =
      root->screen()->grabWindow(root->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage fresh = root->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(onScreen.size(), fresh.size());
  int differing = 0;
  for (int y = 0; y < fresh.height(); ++y)
    for (int x = 0; x < fresh.width(); ++x) differing += onScreen.pixel(x, y) != fresh.pixel(x, y);
  EXPECT_EQ(differing, 0);
}

TEST(QelDialogWidget, EmptyContentStillHasAPaddedBody) {
  auto root = host(themeFor(freshSky()));
  auto* dialog = new QelDialog({.title = QStringLiteral("Only a title")}, root.get());
  settle(root.get());
  const QMargins m = dialog->body()->widget()->layout()->contentsMargins();
  EXPECT_EQ(m, QMargins(16, 16, 16, 16));
  EXPECT_GE(dialog->sizeHint().height(), 32);
}

TEST(QelDialogWidget, ATitleWithOnlyActionsIsShownWhole) {
  auto root = host(themeFor(freshSky()), {1200, 1400});
  Navigator* nav = dialogHost(root.get());
  auto* dialog = new QelDialog(
      {.title = QStringLiteral("Unblock @someone?"),
       .actions = QList<QWidget*>{QelButton::text(nullptr, QelButton::label("Cancel"), [] {}),
                                  QelButton::elevated(QelButton::label("Unblock"), [] {})}});
  showQelDialog(nav, dialog);
  nav->completeTransitions();
  settle(root.get());
  auto* title = dialog->findChild<ElidedText*>();
  ASSERT_NE(title, nullptr);
  EXPECT_GE(title->height(), title->heightForWidth(title->width()));
  EXPECT_EQ(title->visibleLines(), QStringList{QStringLiteral("Unblock @someone?")});
}

TEST(QelDialogWidget, ActionBarStacksWhenTooNarrow) {
  auto root = host(themeFor(freshSky()), {900, 400});
  QList<QWidget*> actions;
  for (const char* label : {"discard changes", "keep editing", "select this colour"})
    actions << QelButton::text(nullptr, QelButton::label(QString::fromLatin1(label)), [] {});
  auto* bar = new QelDialogActionBar(actions, root.get());

  bar->setGeometry(0, 0, 800, bar->heightForWidth(800));
  bar->actionLayout()->setGeometry(bar->rect());
  EXPECT_FALSE(bar->actionLayout()->stacked());
  EXPECT_EQ(actions[0]->y(), actions[2]->y());

  const int narrow = 150;
  bar->setGeometry(0, 0, narrow, bar->heightForWidth(narrow));
  bar->actionLayout()->setGeometry(bar->rect());
  EXPECT_TRUE(bar->actionLayout()->stacked());
  EXPECT_LT(actions[0]->y(), actions[1]->y());
  EXPECT_EQ(actions[1]->y() - actions[0]->geometry().bottom() - 1, 8);  // small gap
  for (QWidget* a : actions)                                            // centred
    EXPECT_NEAR(a->geometry().center().x(), narrow / 2, 1);
}

TEST(ExpansionCardWidget, CollapsesAndExpands) {
  auto root = host(themeFor(freshSky()), {400, 400});
  auto* layout = new QVBoxLayout(root.get());
  auto* card =
      new ExpansionCard(QStringLiteral("Filters"),
                        {new QLabel(QStringLiteral("a")), new QLabel(QStringLiteral("b"))}, true);
  layout->addWidget(card);
  layout->addStretch();
  settle(root.get());
  EXPECT_TRUE(card->collapsed());
  EXPECT_FALSE(card->body()->isVisible());
  EXPECT_EQ(card->chevronTurns(), 0.5);

  click(card->titleRow(), {5, 5});  // empty space of the row counts
  EXPECT_FALSE(card->collapsed());
  EXPECT_TRUE(card->body()->isVisible());
  EXPECT_EQ(card->chevronTurns(), 0.0);
  click(card->toggleButton());
  EXPECT_TRUE(card->collapsed());

  // Created expanded: the state is the card's own afterwards.
  auto* open = new ExpansionCard(QStringLiteral("x"), {new QLabel("c")}, false);
  layout->addWidget(open);
  settle(root.get());
  EXPECT_TRUE(open->body()->isVisible());
}

// Opening and closing move the card's height along the ease-out cubic curve
// and scale the children between 0.95 and 1 while they fade; the card
// settles at the children's full height, or at its title row alone.
TEST(ExpansionCardWidget, HeightAndScaleMoveWithTheFade) {
  auto root = host(themeFor(freshSky()), {400, 600});
  auto* layout = new QVBoxLayout(root.get());
  auto* tall = new QWidget;
  tall->setFixedHeight(200);
  auto* card = new ExpansionCard(QStringLiteral("Filters"), {tall}, true);
  layout->addWidget(card);
  layout->addStretch();
  settle(root.get());
  const int closed = card->height();
  EXPECT_EQ(card->bodyHeight(), 0);
  EXPECT_EQ(card->bodyScale(), 0.95);
  EXPECT_EQ(card->bodyOpacity(), 0.0);

  card->toggle();
  ASSERT_TRUE(card->animating());
  // Halfway in time: ease-out cubic has gone 7/8 of the way, ease-in-out half.
  card->setAnimationTime(125);
  settle(root.get());
  EXPECT_NEAR(card->bodyHeight(), 200 * 0.875, 3);
  EXPECT_NEAR(card->height(), closed + 200 * 0.875, 3);
  EXPECT_NEAR(card->bodyScale(), 0.975, 0.002);
  EXPECT_GT(card->bodyOpacity(), 0.0);
  EXPECT_LT(card->bodyOpacity(), 1.0);
  card->setAnimationTime(250);
  settle(root.get());
  EXPECT_FALSE(card->animating());
  EXPECT_EQ(card->bodyHeight(), 200);
  EXPECT_EQ(card->height(), closed + 200);
  EXPECT_EQ(card->bodyScale(), 1.0);
  EXPECT_EQ(card->bodyOpacity(), 1.0);

  // Closing shrinks it back the same way; turned back halfway, it opens
  // again from where it is, never jumping.
  card->toggle();
  card->setAnimationTime(125);
  settle(root.get());
  const int midway = card->bodyHeight();
  EXPECT_NEAR(midway, 200 * 0.125, 3);
  EXPECT_TRUE(card->body()->isVisible());
  card->toggle();
  card->setAnimationTime(0);
  settle(root.get());
  EXPECT_NEAR(card->bodyHeight(), midway, 1);
  card->setAnimationTime(250);
  settle(root.get());
  EXPECT_EQ(card->height(), closed + 200);

  card->toggle();
  card->setAnimationTime(250);
  settle(root.get());
  EXPECT_EQ(card->height(), closed);
  EXPECT_FALSE(card->body()->isVisible());
}

// A text keeps the order of its own first strong letter: English in a
// right-to-left screen reads left to right ("1 day ago" keeps its number in
// front), a text of digits and signs only follows the screen.
TEST(ElidedTextWidget, ATextKeepsItsOwnDirection) {
  const QString arabic = QString::fromUtf8("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7");
  struct Case {
    QString text;
    Qt::LayoutDirection screen, expected;
  } cases[] = {
      {QString::fromUtf8("1 day ago \xc2\xb7 Sports \xc2\xb7 152K posts"), Qt::RightToLeft,
       Qt::LeftToRight},
      {QStringLiteral("1 day ago"), Qt::LeftToRight, Qt::LeftToRight},
      {QStringLiteral("12 ") + arabic, Qt::LeftToRight, Qt::RightToLeft},
      {QStringLiteral("152,000"), Qt::RightToLeft, Qt::RightToLeft},
      {QStringLiteral("152,000"), Qt::LeftToRight, Qt::LeftToRight},
      // A run isolated inside does not decide.
      {QChar(0x2068) + QStringLiteral("Bob") + QChar(0x2069) + u' ' + arabic, Qt::LeftToRight,
       Qt::RightToLeft},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    ElidedText text(c.text);
    text.setLayoutDirection(c.screen);
    EXPECT_EQ(text.textDirection(), c.expected);
  }
}

namespace {
class Gate : public QObject {
  Q_OBJECT
 signals:
  void opened();
};

QCoro::Task<void> waitFor(Gate* gate, bool fail) {
  co_await qCoro(gate, &Gate::opened);
  if (fail) throw std::runtime_error("page failed");
}
}  // namespace

TEST(LoadMoreListenerWidget, OneLoadAtATimeAndClearsOnFailure) {
  Gate gate;
  int calls = 0;
  bool fail = true;
  auto* list = new QListWidget;
  LoadMoreListener listener(
      list,
      [&]() -> QCoro::Task<void> {
        ++calls;
        return waitFor(&gate, fail);
      },
      true);

  listener.onScrollMetrics(401, 800);
  EXPECT_EQ(calls, 0);
  listener.onScrollMetrics(400, 800);
  listener.onScrollMetrics(10, 800);  // during the load: ignored
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(listener.loading());

  emit gate.opened();  // the load fails
  QCoreApplication::processEvents();
  EXPECT_FALSE(listener.loading());
  EXPECT_EQ(calls, 1);  // no retry by itself

  fail = false;
  listener.onScrollMetrics(0, 800);
  EXPECT_EQ(calls, 2);
  emit gate.opened();
  QCoreApplication::processEvents();
  EXPECT_FALSE(listener.loading());

  listener.setListen(false);
  listener.onScrollMetrics(0, 800);
  EXPECT_EQ(calls, 2);
}

TEST(ColorPickerWidget, FieldAndDialogResults) {
  auto root = host(themeFor(freshSky()), {1200, 1000});
  auto* nav = new Navigator(root.get());
  nav->setGeometry(root->rect());
  nav->push(new FadePageRoute([] { return new QWidget; }, 250, false));
  nav->completeTransitions();
  settle(root.get());

  QList<Argb> changes;
  auto selected = showColorPickerDialog(nav, 0xFF336699, true, [&](Argb c) { changes << c; });
  nav->completeTransitions();
  settle(root.get());
  auto* dialog = nav->currentRoute()->page()->findChild<ColorPickerDialog*>();
  ASSERT_TRUE(dialog);
  ColorPicker* picker = dialog->picker();
  EXPECT_EQ(picker->field()->text(), QStringLiteral("#336699ff"));

  // Typing: lower-cased, read, reported; the typed text stays.
  picker->field()->setText(QStringLiteral("#ABC"));
  emit picker->field()->textEdited(QStringLiteral("#ABC"));
  EXPECT_EQ(picker->field()->text(), QStringLiteral("#abc"));
  EXPECT_EQ(picker->color(), 0xFFAABBCCu);
  // An unreadable text changes nothing.
  emit picker->field()->textEdited(QStringLiteral("#12345"));
  EXPECT_EQ(picker->color(), 0xFFAABBCCu);
  // A change from a slider rewrites the field.
  picker->setHsv(QColor::fromRgba(0xFF00FF00));
  EXPECT_EQ(picker->field()->text(), QStringLiteral("#00ff00ff"));
  EXPECT_EQ(changes.size(), 2);

  // "discard" answers the starting colour although changes were reported.
  QList<QelButton*> buttons = dialog->findChildren<QelButton*>();
  ASSERT_EQ(buttons.size(), 2);
  click(buttons[0]);
  ASSERT_TRUE(selected.isFinished());
  EXPECT_EQ(selected.result().value<Argb>(), 0xFF336699u);

  auto again = showColorPickerDialog(nav, 0xFF112233, false, {});
  nav->completeTransitions();
  auto* second = nav->currentRoute()->page()->findChild<ColorPickerDialog*>();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->picker()->field()->text(), QStringLiteral("#112233"));
  click(second->findChildren<QelButton*>()[1]);  // "select" at once
  ASSERT_TRUE(again.isFinished());
  EXPECT_EQ(again.result().value<Argb>(), 0xFF112233u);
}

// The sliders (beside the 200-wide area on a landscape screen, under it
// otherwise) get room enough to pick a hue, not their bare minimum.
TEST(ColorPickerWidget, TheSlidersBesideTheAreaAreWide) {
  auto root = host(themeFor(freshSky()), {1280, 800});
  auto* nav = new Navigator(root.get());
  nav->setGeometry(root->rect());
  nav->push(new FadePageRoute([] { return new QWidget; }, 250, false));
  nav->completeTransitions();
  root->show();
  settle(root.get());
  for (const bool withAlpha : {false, true}) {
    showColorPickerDialog(nav, 0xFF336699, withAlpha, {});
    nav->completeTransitions();
    settle(root.get());
    auto* dialog = nav->currentRoute()->page()->findChild<ColorPickerDialog*>();
    ASSERT_TRUE(dialog);
    const auto sliders = dialog->findChildren<QWidget*>(QStringLiteral("channelSlider"));
    ASSERT_EQ(sliders.size(), withAlpha ? 2 : 1);
    for (QWidget* slider : sliders) EXPECT_GE(slider->width(), 200);
    nav->pop();
    nav->completeTransitions();
  }
}

TEST(AnimatedNumberWidget, SecondChangeOnlyRetargets) {
  AnimatedNumber number(
      19, [](std::int64_t n) { return QString::number(n); }, 500);
  EXPECT_EQ(number.oldText(), QStringLiteral("19"));
  number.setNumber(20);
  EXPECT_TRUE(number.running());
  EXPECT_EQ(number.newText(), QStringLiteral("20"));
  number.setNumber(22);
  EXPECT_EQ(number.newText(), QStringLiteral("22"));
  EXPECT_EQ(number.oldText(), QStringLiteral("19"));
  EXPECT_EQ(number.oldNumber(), 19);
}

// A number nobody has seen is not formatted, even when a layout sizes it
// (a compact format loads its locale's data); once seen it shows the
// latest number without animating to it.
TEST(AnimatedNumberWidget, FormatsOnlyWhenFirstSeen) {
  int calls = 0;
  QWidget hidden;
  auto* number = new AnimatedNumber(
      1,
      [&calls](std::int64_t n) {
        ++calls;
        return QString::number(n);
      },
      500);
  auto* layout = new QHBoxLayout(&hidden);
  layout->addWidget(number);
  number->setNumber(7);
  number->setNumber(9);
  layout->activate();
  EXPECT_GT(number->sizeHint().width(), 1);
  EXPECT_EQ(calls, 0);
  hidden.show();
  layout->activate();
  QCoreApplication::processEvents();
  EXPECT_GT(calls, 0);
  EXPECT_FALSE(number->running());
  EXPECT_EQ(number->oldText(), QStringLiteral("9"));
  EXPECT_EQ(number->newText(), QStringLiteral("9"));
  number->setNumber(10);
  EXPECT_TRUE(number->running());
  EXPECT_EQ(number->newText(), QStringLiteral("10"));
}

TEST(ImmediateAnimationWidget, WaitsForTheDelayAndMayGoEarly) {
  platform::VirtualClock clock;
  ImmediateOpacityAnimation fade(
      new QLabel("x"), {.durationMs = 250, .begin = 0, .end = 1, .delayMs = 500, .clock = &clock});
  clock.advance(std::chrono::milliseconds(499));
  EXPECT_FALSE(fade.running());
  EXPECT_EQ(fade.value(), 0);
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(fade.running());

  auto* early = new ImmediateScaleAnimation(new QLabel("y"), {.delayMs = 500, .clock = &clock});
  delete early;  // before the delay: the pending start does nothing
  clock.advance(std::chrono::milliseconds(500));
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

// The scaled child keeps the room it needs when its size changes after it
// was laid out (its font comes with the theme).
TEST(ImmediateAnimationWidget, ScaledChildGetsTheRoomItAsksForLater) {
  platform::VirtualClock clock;
  QWidget window;
  auto* label = new QLabel(QStringLiteral("Twitter Cookies Login"));
  auto* scaled = new ImmediateScaleAnimation(label, {.durationMs = 10, .clock = &clock});
  auto* column = new QVBoxLayout(&window);
  column->addWidget(scaled, 0, Qt::AlignCenter);
  window.resize(600, 200);
  window.show();
  clock.advance(std::chrono::milliseconds(1));
  scaled->findChild<QVariantAnimation*>()->setCurrentTime(10);
  QApplication::processEvents();
  QFont f = label->font();
  f.setPixelSize(f.pixelSize() > 0 ? f.pixelSize() * 2 : 28);
  label->setFont(f);
  QApplication::processEvents();
  column->activate();
  QApplication::processEvents();
  EXPECT_GE(label->width(), label->sizeHint().width());
  EXPECT_GE(label->height(), label->sizeHint().height());
}

// A page laid out while hidden (built behind another one) and shown later
// with a longer text or a bigger font: the scaled button takes the room its
// text then needs, whether the text sits in a layout or is the child itself.
TEST(ImmediateAnimationWidget, ScaledChildChangedWhileHiddenGetsItsRoomWhenShown) {
  for (const bool inButton : {true, false}) {
    SCOPED_TRACE(inButton ? "a button's label" : "the child itself");
    platform::VirtualClock clock;
    QWidget window;
    auto* stack = new QStackedLayout(&window);
    stack->addWidget(new QWidget);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    auto* label = new QLabel(QStringLiteral("Log"));
    QWidget* child = inButton ? static_cast<QWidget*>(QelButton::elevated(label, [] {})) : label;
    auto* scaled = new ImmediateScaleAnimation(child, {.durationMs = 10, .clock = &clock});
    column->addWidget(scaled, 0, Qt::AlignCenter);
    scroll->setWidget(body);
    stack->addWidget(scroll);
    window.resize(600, 300);
    window.show();
    clock.advance(std::chrono::milliseconds(1));
    scaled->findChild<QVariantAnimation*>()->setCurrentTime(10);
    QApplication::processEvents();

    label->setText(QStringLiteral("Twitter Cookies Login"));
    QFont f = label->font();
    f.setPixelSize(24);
    label->setFont(f);
    QApplication::processEvents();
    stack->setCurrentIndex(1);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_GE(label->width(), label->sizeHint().width()) << "the text is cut";
    EXPECT_GE(child->width(), child->sizeHint().width());
  }
}

// Handles, links and numbers inside right-to-left text read left to right:
// drawn in a right-to-left paragraph, the isolated run looks exactly as the
// run drawn left to right.
TEST(LeftToRightRuns, KeepTheirOrderInRightToLeftText) {
  QFont font;
  font.setPixelSize(20);
  font.setStyleStrategy(QFont::NoAntialias);
  // The text drawn in one direction, cut to its ink.
  const auto drawn = [&](const QString& text, Qt::LayoutDirection direction) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(600);
    layout.endLayout();
    QImage image(640, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      p.setPen(Qt::black);
      layout.draw(&p, QPointF(10, 10));
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    return image.copy(ink);
  };
  for (const QString& run : {QStringLiteral("@plovixtester"), QStringLiteral("https://t.co/x1/"),
                             QStringLiteral("-1,234.5")}) {
    const QImage expected = drawn(run, Qt::LeftToRight);
    EXPECT_EQ(drawn(ltrIsolate(run), Qt::RightToLeft), expected) << run.toStdString();
  }
  EXPECT_EQ(ltrIsolate(QString()), QString());
}

#include "controls_test.moc"

// A line height of 1 (titles of tiles, sheets, the drawer) is shorter than
// the font's glyphs: the descenders must still be drawn whole.
TEST(ElidedTextWidget, ATightLineHeightKeepsDescendersWhole) {
  const QString text = QStringLiteral("following Settings gjpqy");
  ElidedText label(text);
  TextStyle style;
  style.fontSize = 16;
  style.height = 1.0;
  style.color = 0xFF000000;
  label.setStyle(style);
  label.resize(label.sizeHint());
  const auto inkRows = [](const QImage& image) {
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
    return top < 0 ? 0 : bottom - top + 1;
  };
  QImage shot(label.size(), QImage::Format_RGB32);
  shot.fill(Qt::white);
  label.render(&shot);
  // The same text drawn with nothing to cut it.
  QImage free(label.width() + 40, label.height() + 40, QImage::Format_RGB32);
  free.fill(Qt::white);
  {
    QPainter p(&free);
    p.setFont(label.font());
    p.setPen(Qt::black);
    p.drawText(QPointF(0, 20 + QFontMetricsF(label.font()).ascent()), text);
  }
  EXPECT_GE(inkRows(shot) + 1, inkRows(free));
  EXPECT_GE(label.height(),
            QFontMetrics(label.font()).ascent() + QFontMetrics(label.font()).descent());
}

TEST(ElidedTextWidget, ItsOwnSizeHoldsItsTextOnOneLine) {
  // Shaped scripts lay out wider than their plain advance; the hint must
  // measure the way the text wraps.
  for (const QString& text :
       {QStringLiteral("Error loading"),
        QString::fromUtf8("\xd8\xae\xd8\xb7\xd8\xa3 \xd9\x81\xd9\x8a "
                          "\xd8\xa7\xd9\x84\xd8\xaa\xd8\xad\xd9\x85\xd9\x8a\xd9\x84"),
        QString::fromUtf8("\xe3\x83\xad\xe3\x83\xbc\xe3\x83\x89\xe4\xb8\xad\xe3\x81\xab"
                          "\xe3\x82\xa8\xe3\x83\xa9\xe3\x83\xbc")}) {
    ElidedText label(text);
    QFont f = label.font();
    f.setPixelSize(20);
    label.setFont(f);
    label.resize(label.sizeHint());
    EXPECT_EQ(label.visibleLines().size(), 1) << text.toStdString();
  }
}

namespace {
// Remembers the theme it last applied.
class ThemeProbe : public Themed<QWidget> {
 public:
  Brightness applied = Brightness::light;
  int applies = 0;

 protected:
  void applyTheme() override {
    applied = themeOf(this).colorScheme.brightness;
    ++applies;
  }
};
}  // namespace

TEST(ThemedWidget, FollowsTheThemeOfTheRootAnAncestorIsMovedUnder) {
  const ThemePtr dark = themeFor(darkOcean());
  auto root = host(dark, {300, 200});
  // Built, polished and shown outside any theme, as a page may be before it
  // joins the window.
  auto holder = std::make_unique<QWidget>();
  auto* column = new QVBoxLayout(holder.get());
  auto* probe = new ThemeProbe;
  auto* label = new QLabel(QStringLiteral("plain"));
  column->addWidget(probe);
  column->addWidget(label);
  holder->show();
  QApplication::processEvents();
  ASSERT_EQ(probe->applied, Brightness::light);
  // Only the holder is moved; the widgets below it are not told by Qt.
  auto* moved = holder.release();
  moved->setParent(root.get());
  settle(root.get());
  EXPECT_EQ(probe->applied, Brightness::dark);
  EXPECT_EQ(label->palette().color(label->foregroundRole()),
            toQColor(dark->colorScheme.onBackground));
  const int applies = probe->applies;
  setTheme(root.get(), themeFor(freshSky()));
  EXPECT_EQ(probe->applied, Brightness::light);
  EXPECT_EQ(probe->applies, applies + 1) << "one theme change, one apply";
  EXPECT_EQ(label->palette().color(label->foregroundRole()), QColor(Qt::black));
}

namespace {
// A shown switcher holding the label "first".
struct ShownSwitcher {
  QWidget window;
  QLabel* first = new QLabel(QStringLiteral("first"));
  QelAnimatedSwitcher* switcher = new QelAnimatedSwitcher(first);
  ShownSwitcher() {
    (new QVBoxLayout(&window))->addWidget(switcher);
    window.resize(300, 200);
    window.show();
    QApplication::processEvents();
  }
};
}  // namespace

// The switcher: a new child fades in over the old one fading out, which then
// goes; the child shown again, or a hidden switcher, changes at once; a child
// that stays fades from a picture of its old look. No effect is left behind.
TEST(AnimatedSwitcherWidget, FadesBetweenChildrenAndLeavesNoEffect) {
  ShownSwitcher shown;
  QWidget& window = shown.window;
  QLabel* first = shown.first;
  QelAnimatedSwitcher* switcher = shown.switcher;
  EXPECT_FALSE(switcher->fading());
  EXPECT_FALSE(first->graphicsEffect());

  switcher->setChild(first);
  EXPECT_FALSE(switcher->fading()) << "the child shown faded again";

  QPointer<QLabel> old = first;
  auto* second = new QLabel(QStringLiteral("second"));
  switcher->setChild(second);
  EXPECT_EQ(switcher->child(), second);
  ASSERT_TRUE(switcher->fadeIn());
  EXPECT_EQ(switcher->fadeIn()->duration(), 250);
  auto* out = old->findChild<QVariantAnimation*>();
  ASSERT_TRUE(out);
  switcher->fadeIn()->setCurrentTime(125);
  out->setCurrentTime(125);
  const auto opacity = [](QWidget* w) {
    return qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect())->opacity();
  };
  // Ease-in in, ease-out out: at half time the new child is below a half,
  // the old one already below it too.
  EXPECT_LT(opacity(second), 0.5);
  EXPECT_LT(opacity(old), 0.5);
  EXPECT_TRUE(old->testAttribute(Qt::WA_TransparentForMouseEvents));
  switcher->fadeIn()->setCurrentTime(250);
  out->setCurrentTime(250);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(old) << "the old child kept";
  EXPECT_FALSE(second->graphicsEffect());
  EXPECT_FALSE(switcher->fading());

  // A child that stays: the new look comes in, a picture of the old goes.
  bool changed = false;
  switcher->crossFade([&] {
    changed = true;
    second->setText(QStringLiteral("third"));
  });
  EXPECT_TRUE(changed);
  EXPECT_EQ(switcher->child(), second);
  EXPECT_TRUE(switcher->fading());
  ASSERT_TRUE(second->graphicsEffect());
  switcher->finish();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(switcher->fading());
  EXPECT_FALSE(second->graphicsEffect());
  EXPECT_EQ(switcher->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);

  // Hidden, the switch is at once.
  window.hide();
  switcher->crossFade([&] { second->setText(QStringLiteral("fourth")); });
  switcher->setChild(new QLabel(QStringLiteral("fifth")));
  EXPECT_FALSE(switcher->fadeIn());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(switcher->fading());
}

// Set again while it fades out, a child stays: its fade-out is called off.
TEST(AnimatedSwitcherWidget, ChildSetAgainWhileFadingOutStays) {
  ShownSwitcher shown;
  QLabel* first = shown.first;
  QelAnimatedSwitcher* switcher = shown.switcher;
  QPointer<QLabel> kept = first;
  switcher->setChild(new QLabel(QStringLiteral("second")));
  QPointer<QVariantAnimation> out = first->findChild<QVariantAnimation*>();
  ASSERT_TRUE(out);
  out->setCurrentTime(125);
  switcher->setChild(first);
  if (out) out->setCurrentTime(250);  // the old fade-out's end, had it gone on
  switcher->finish();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(kept) << "the child shown was deleted by its old fade-out";
  EXPECT_EQ(switcher->child(), first);
  EXPECT_FALSE(first->graphicsEffect());
  EXPECT_FALSE(first->testAttribute(Qt::WA_TransparentForMouseEvents));
}
