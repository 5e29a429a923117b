// The timeline view over a hand-fed timeline: bodies, the reading position
// report, F5, paging near the end and the restore jump; the home spacing
// boxes.

#include "plovix/components/home/widgets/home_app_bar.h"
#include "plovix/components/timeline/widgets/timeline_view.h"
#include "qel/animations/animations.h"
#include "qel/l10n/s.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/placeholders.h"
#include "qel/widgets/popup_route.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/tab_bar.h"
#include "timeline_fixture.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace plovix_test {
namespace {

using namespace std::chrono_literals;
using plovix::Timeline;
using plovix::TimelineOptions;

struct View : TimelineFixture {
  QWidget window;
  Timeline* view = nullptr;
  std::shared_ptr<FakeTimeline> t;
  std::vector<std::pair<QString, QString>> reported;  // tweet id, top cursor

  void open(TimelineOptions o = {}) {
    make();
    o.listKey = "test_timeline";
    o.tweetBuilder = [](const plovix::LegacyTweetData& tweet, int, bool) {
      auto* label = new QLabel(tweet.originalId());
      label->setFixedHeight(50);
      return label;
    };
    o.onChangeVisibleTweet = [this](const plovix::LegacyTweetData& tweet, const QString& top,
                                    const QString&) {
      reported.emplace_back(tweet.originalId(), top);
    };
    view = Timeline::of(*container, fakeTimelineProvider, o);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window.resize(400, 600);
    window.show();
    t = container->read(fakeTimelineProvider.notifier());
  }
  void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    view->list()->layoutNow();
    QCoreApplication::processEvents();
  }
  std::vector<QString> manyIds(int n, int from = 1000) {
    std::vector<QString> ids;
    for (int i = 0; i < n; ++i) ids.push_back(QString::number(from - i));
    return ids;
  }
  void TearDown() override {
    delete view;
    view = nullptr;
    TimelineFixture::TearDown();
  }
};

TEST_F(View, ReportsTheTweetBeingReadAndCountsTheTweetsAbove) {
  open();
  t->loadInitial();
  last().answer(page(manyIds(60), "t1", "b1"));
  waitFor([&] { return t->state().is(Kind::data); });
  settle();
  EXPECT_EQ(view->newestVisibleIndex(), 0);
  // Told a second after the layout, not before.
  reported.clear();
  clock.advance(999ms);
  EXPECT_TRUE(reported.empty());
  clock.advance(1ms);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), std::make_pair(QString("1000"), QString("t1")));

  view->list()->scrollToIndex(30);
  settle();
  const int first = view->list()->builtRange()->first;
  EXPECT_GT(first, 0);
  EXPECT_EQ(view->newestVisibleIndex(), first);
  EXPECT_EQ(view->counter()->newText(), QString::number(first + 1));
  clock.advance(1s);
  EXPECT_EQ(reported.back().first, QString::number(1000 - first));
}

TEST_F(View, F5ReloadsAndTheEndOfTheTimelineIsShown) {
  open();
  t->loadInitial();
  last().answer(page({"2", "1"}, "", ""));
  waitFor([&] { return t->state().is(Kind::data); });
  settle();
  // No cursors: the end line, and no older page is asked for.
  EXPECT_TRUE(qobject_cast<qel::SliverFillInfoMessage*>(view->list()->endSegments().first()));
  EXPECT_EQ(script.requests.size(), 1u);

  // F5 wherever the focus is in the page, outside the list too.
  auto* search = new QLineEdit(&window);
  window.layout()->addWidget(search);
  search->show();
  search->setFocus();
  auto pressF5 = [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(search, &press);
  };
  pressF5();
  EXPECT_TRUE(view->refreshing());
  ASSERT_EQ(script.requests.size(), 2u);
  last().answer(page({"3", "2", "1"}, "", ""));
  waitFor([&] { return !view->refreshing(); });
  EXPECT_EQ(t->state().tweets().size(), 3);
  // A timeline not shown (another tab's) stays as it is.
  view->hide();
  pressF5();
  EXPECT_FALSE(view->refreshing());
  EXPECT_EQ(script.requests.size(), 2u);
}

// F5 reaches the timeline from anywhere in the window, outside the page that
// holds it too (a navigation rail beside the pages, say); not while a page
// above covers it.
TEST_F(View, F5ReachesTheTimelineFromOutsideItsPageUnlessAPageCoversIt) {
  open();
  auto* nav = new qel::Navigator;
  auto* beside = new QLineEdit;
  window.layout()->addWidget(beside);
  window.layout()->addWidget(nav);
  nav->push(new qel::FadePageRoute([this] { return view; }, 0, false));
  nav->completeTransitions();
  beside->setFocus();
  t->loadInitial();
  last().answer(page({"2", "1"}, "", ""));
  waitFor([&] { return t->state().is(Kind::data); });
  settle();
  auto pressF5 = [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(beside, &press);
  };
  pressF5();
  EXPECT_TRUE(view->refreshing());
  ASSERT_EQ(script.requests.size(), 2u);
  last().answer(page({"3", "2", "1"}, "", ""));
  waitFor([&] { return !view->refreshing(); });
  // A dialog above the page: the timeline is seen but not the one at hand.
  auto* dialog = new QLabel(QStringLiteral("a dialog"));
  auto closed = qel::showQelDialog(nav, dialog, true);
  nav->completeTransitions();
  ASSERT_TRUE(view->isVisible());
  pressF5();
  EXPECT_FALSE(view->refreshing());
  EXPECT_EQ(script.requests.size(), 2u);
  nav->pop();
  nav->completeTransitions();
  pressF5();
  EXPECT_TRUE(view->refreshing());
  last().answer(page({"3", "2", "1"}, "", ""));
  waitFor([&] { return !view->refreshing(); });
  delete nav;  // the page, and the view in it
  view = nullptr;
}

TEST_F(View, ShortListsPageNearTheEndAndShowTheIndicatorWhileLoading) {
  open();
  t->loadInitial();
  last().answer(page({"3", "2", "1"}, "t1", "b1"));
  // The page's data state lasts only until the view's first check, which
  // asks for the next page in the next turn of the loop: the wait looks for
  // the page's tweets, which stay.
  waitFor([&] { return t->state().tweets().size() == 3; });
  settle();
  // The end is within half a viewport: the next page is asked for.
  waitFor([&] { return script.requests.size() == 2u; });
  EXPECT_EQ(last().cursor.value_or("?"), "b1");
  ASSERT_TRUE(t->state().is(Kind::loadingMore));
  EXPECT_TRUE(qobject_cast<qel::SliverLoadingIndicator*>(view->list()->endSegments().first()));
  last().answer(page({}, "t2", "b2"));
  waitFor([&] { return t->state().is(Kind::data); });
}

// Pages come at most once a second: the next one is asked while the end
// is still more than a screen away, so a reader scrolling on never waits at
// it.
TEST_F(View, TheNextPageIsAskedMoreThanAScreenBeforeTheEnd) {
  open();
  t->loadInitial();
  last().answer(page(manyIds(60), "t1", "b1"));  // 60 rows of 50 px and their spacing
  waitFor([&] { return t->state().is(Kind::data); });
  settle();
  ASSERT_EQ(script.requests.size(), 1u);
  auto* list = view->list();
  const int viewport = list->viewport()->height();
  ASSERT_GT(list->maxOffset(), 3 * viewport);
  // Down a quarter of a screen at a time, as a reader would.
  int endWhenAsked = -1;
  while (script.requests.size() == 1u && list->offset() < list->maxOffset()) {
    const int endIn = list->maxOffset() - list->offset();
    list->verticalScrollBar()->setValue(list->offset() + viewport / 4);
    settle();
    if (script.requests.size() > 1u) endWhenAsked = endIn - viewport / 4;
  }
  ASSERT_EQ(script.requests.size(), 2u);
  EXPECT_EQ(last().cursor.value_or("?"), "b1");
  EXPECT_GT(endWhenAsked, viewport) << "asked only " << endWhenAsked << " px before the end";
  last().answer(page(manyIds(60, 900), "t2", "b2"));
  waitFor([&] { return t->state().is(Kind::data) && t->state().tweets().size() == 120; });
}

// A page asked and arriving changes only the end of the body: the leading
// items (the top actions) stay the same widgets, and the list holds the
// tweets of both pages in order, a tweet repeated by the service once.
TEST_F(View, APageKeepsTheLeadingItemsAndListsItsTweetsInOrderOnce) {
  int leadingBuilt = 0;
  TimelineOptions o;
  o.leadingItems = [&leadingBuilt] {
    ++leadingBuilt;
    return QList<QWidget*>{new QLabel(QStringLiteral("top actions"))};
  };
  open(o);
  t->loadInitial();
  last().answer(page({"9", "8", "7"}, "t1", "b1"));
  waitFor([&] { return script.requests.size() == 2u; });
  settle();
  ASSERT_TRUE(t->state().is(Kind::loadingMore));
  auto* list = view->list();
  ASSERT_EQ(list->beginSegments().size(), 1);
  const QPointer<QWidget> leading = list->beginSegments().first();
  const int builtBefore = leadingBuilt;
  last().answer(page({"7", "6", "5", "8", "4"}, "t2", "b2"));
  waitFor([&] { return t->state().is(Kind::data) && t->state().tweets().size() == 6; });
  settle();
  EXPECT_EQ(leadingBuilt, builtBefore);
  ASSERT_EQ(list->beginSegments().size(), 1);
  EXPECT_EQ(list->beginSegments().first(), leading);
  EXPECT_TRUE(leading && leading->isVisible());
  EXPECT_EQ(idsOf(t->state()), (std::vector<QString>{"9", "8", "7", "6", "5", "4"}));
  ASSERT_EQ(list->itemCount(), 6);
  std::vector<QString> shown;
  list->layoutNow();
  for (int i = 0; i < list->itemCount(); ++i)
    if (auto* label = qobject_cast<QLabel*>(list->itemWidget(i))) shown.push_back(label->text());
  EXPECT_EQ(shown, (std::vector<QString>{"9", "8", "7", "6", "5", "4"}));
  EXPECT_FALSE(qobject_cast<qel::SliverLoadingIndicator*>(list->endSegments().value(0)));
}

TEST_F(View, AListStillShortWhenPagingIsThrottledAsksAgainOnceTheLockFrees) {
  open();
  t->loadInitial();
  last().answer(page({"9", "8", "7"}, "t1", "b1"));
  waitFor([&] { return script.requests.size() == 2u; });
  // Answered within the second: the list is still short, but paging waits.
  last().answer(page({"6", "5"}, "t2", "b2"));
  waitFor([&] { return t->state().is(Kind::data); });
  settle();
  EXPECT_EQ(script.requests.size(), 2u);
  // The reader is at the end, where no scrolling can move the list: the
  // view must not wait for a scroll that never comes.
  clock.advance(1s);
  settle();
  ASSERT_EQ(script.requests.size(), 3u);
  EXPECT_EQ(last().cursor.value_or("?"), "b2");
  last().answer(page({}, "t3", ""));
  waitFor([&] { return t->state().is(Kind::data); });
  clock.advance(2s);
  settle();
  EXPECT_EQ(script.requests.size(), 3u);
}

// Refused late in the lock's second, the page is asked for as the lock
// frees, not a whole second after the refusal: a reader scrolling on would
// reach the end meanwhile and stop there.
TEST_F(View, APageRefusedLateInTheLocksSecondIsAskedAsTheLockFrees) {
  open();
  t->loadInitial();
  last().answer(page({"9", "8", "7"}, "t1", "b1"));
  waitFor([&] { return script.requests.size() == 2u; });
  clock.advance(700ms);
  last().answer(page({"6", "5"}, "t2", "b2"));
  waitFor([&] { return t->state().is(Kind::data); });
  settle();
  ASSERT_EQ(script.requests.size(), 2u);
  clock.advance(310ms);
  settle();
  ASSERT_EQ(script.requests.size(), 3u) << "not asked as the lock freed";
  EXPECT_EQ(last().cursor.value_or("?"), "b2");
  last().answer(page({}, "t3", ""));
  waitFor([&] { return t->state().is(Kind::data); });
}

// A failed older page leaves the error with retry at the end of the list
// and is not asked for again on its own; scrolling to the end asks for the
// same page, once the paging lock frees when it is still held.
TEST_F(View, AFailedOlderPageRecoversByScrolling) {
  open();
  t->loadInitial();
  last().answer(page(manyIds(60), "t1", "b1"));
  waitFor([&] { return t->state().is(Kind::data); });
  settle();
  ASSERT_EQ(script.requests.size(), 1u);
  auto* bar = view->list()->verticalScrollBar();
  auto toTheEnd = [&] {
    bar->setValue(bar->maximum() / 2);
    settle();
    bar->setValue(bar->maximum());
    settle();
  };
  auto failLast = [&] {
    last().fail(std::make_exception_ptr(std::runtime_error("no page")));
    waitFor([&] { return t->state().asData() && t->state().asData()->olderFailed; });
    settle();
  };

  toTheEnd();
  ASSERT_EQ(script.requests.size(), 2u);
  EXPECT_EQ(last().cursor.value_or("?"), "b1");
  failLast();
  auto* footer = qobject_cast<qel::LoadingError*>(view->list()->endSegments().first());
  ASSERT_TRUE(footer);
  EXPECT_TRUE(footer->retryButton());
  EXPECT_EQ(t->state().tweets().size(), 60);
  clock.advance(3s);
  settle();
  EXPECT_EQ(script.requests.size(), 2u) << "a failed page was asked for again unasked";

  // The lock is free: the scroll asks at once.
  toTheEnd();
  ASSERT_EQ(script.requests.size(), 3u);
  EXPECT_EQ(last().cursor.value_or("?"), "b1");
  failLast();
  // Within the second of that request: asked for once the lock frees.
  toTheEnd();
  EXPECT_EQ(script.requests.size(), 3u);
  clock.advance(1s);
  settle();
  ASSERT_EQ(script.requests.size(), 4u);
  EXPECT_EQ(last().cursor.value_or("?"), "b1");
  last().answer(page(manyIds(10, 900), "t2", "b2"));
  waitFor([&] { return t->state().is(Kind::data) && t->state().tweets().size() == 70; });
  settle();
  EXPECT_FALSE(qobject_cast<qel::LoadingError*>(view->list()->endSegments().value(0)));
}

// The footer's retry is a load like the scroll's: once it succeeds, a list
// still too short to scroll goes on paging, as it did before the failure.
TEST_F(View, AShortListGoesOnPagingOnceTheFootersRetrySucceeds) {
  open();
  t->loadInitial();
  last().answer(page({"9", "8", "7"}, "t1", "b1"));
  waitFor([&] { return script.requests.size() == 2u; });
  last().fail(std::make_exception_ptr(std::runtime_error("no page")));
  waitFor([&] { return t->state().asData() && t->state().asData()->olderFailed; });
  settle();
  clock.advance(2s);
  settle();
  ASSERT_EQ(script.requests.size(), 2u);
  auto* footer = qobject_cast<qel::LoadingError*>(view->list()->endSegments().first());
  ASSERT_TRUE(footer && footer->retryButton());
  footer->retryButton()->click();
  ASSERT_EQ(script.requests.size(), 3u);
  EXPECT_EQ(last().cursor.value_or("?"), "b1");
  last().answer(page({"6", "5"}, "t2", "b2"));
  waitFor([&] { return t->state().is(Kind::data) && t->state().tweets().size() == 5; });
  settle();
  // Still short, nothing to scroll: asked once the paging lock frees.
  clock.advance(1s);
  settle();
  ASSERT_EQ(script.requests.size(), 4u);
  EXPECT_EQ(last().cursor.value_or("?"), "b2");
  last().answer(page({}, "t3", ""));
  waitFor([&] { return t->state().is(Kind::data); });
}

TEST_F(View, TheRestorePhaseJumpsToTheEndOfTheNewerTweets) {
  script.restoreRefresh = true;
  open();
  t->loadInitial();
  last().answer(page(manyIds(60, 500), "t1", "b1"));
  waitFor([&] { return t->state().is(Kind::data); });
  settle();
  t->load();
  auto ids = manyIds(40, 540);  // 40 newer tweets, then the old first one
  for (const auto& id : manyIds(60, 500)) ids.push_back(id);
  last().answer(page(ids, "t2", "b2"));
  waitFor([&] { return t->state().is(Kind::loadingMore); });
  settle();
  clock.advance(10ms);
  EXPECT_GT(view->list()->offset(), 0);
  EXPECT_EQ(view->list()->offset(), view->list()->maxOffset());
  const int offset = view->list()->offset();
  clock.advance(2s);
  settle();
  ASSERT_TRUE(t->state().is(Kind::data));
  // The whole page replaces the newer tweets; the offset stays.
  EXPECT_EQ(view->list()->offset(), offset);
}

TEST_F(View, TheEmptyBodyOffersTheFilterOnlyWhileOneIsInForce) {
  script.useHomeFilter = true;
  bool changeFilter = false;
  TimelineOptions o;
  o.onChangeFilter = [&] { changeFilter = true; };
  open(o);
  t->loadInitial();
  last().answer(page({}));
  waitFor([&] { return t->state().is(Kind::noData); });
  auto* empty = qobject_cast<qel::SliverFillLoadingError*>(view->list()->beginSegments().last());
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->error()->changeFilterButton());

  auto filters = container->read(plovix::timelineFilterProvider.notifier());
  auto f = plovix::TimelineFilter::empty();
  filters->addTimelineFilter(f);
  filters->selectHomeTimelineFilter(f.uuid());
  last().answer(page({}));
  waitFor([&] { return t->state().is(Kind::noData); });
  empty = qobject_cast<qel::SliverFillLoadingError*>(view->list()->beginSegments().last());
  ASSERT_TRUE(empty && empty->error()->changeFilterButton());
}

// The bodies (placeholders, list, empty, error) fade through the switcher;
// the first tweets show at once, and the list is the same list throughout.
TEST_F(View, TheBodiesFadeThroughTheSwitcherAndTheFirstTweetsShowAtOnce) {
  open();
  auto* list = view->list();
  auto* switcher = view->switcher();
  auto* body = switcher->child();
  ASSERT_TRUE(body && body->isAncestorOf(list));
  const auto opacity = [&]() -> std::optional<double> {
    auto* e = qobject_cast<QGraphicsOpacityEffect*>(body->graphicsEffect());
    return e ? std::optional(e->opacity()) : std::nullopt;
  };

  t->loadInitial();
  ASSERT_TRUE(t->state().is(Kind::loading));
  EXPECT_TRUE(switcher->fading());
  ASSERT_TRUE(switcher->fadeIn());
  EXPECT_EQ(switcher->fadeIn()->duration(), 250);
  switcher->fadeIn()->setCurrentTime(125);
  ASSERT_TRUE(opacity());
  EXPECT_GT(*opacity(), 0.1);
  EXPECT_LT(*opacity(), 0.5) << "the new body eases in";

  // Mid-fade, the first page: the tweets are there at full strength now.
  last().answer(page(manyIds(60), "t1", "b1"));
  waitFor([&] { return t->state().is(Kind::data); });
  EXPECT_FALSE(switcher->fadeIn());
  EXPECT_FALSE(opacity()) << "the list drawn through an effect after its fade";
  settle();
  EXPECT_FALSE(switcher->fading());
  EXPECT_EQ(list->itemCount(), 60);

  // A page back while the placeholders still fade in shows at once.
  view->refresh();
  ASSERT_TRUE(t->state().is(Kind::loading));
  ASSERT_TRUE(switcher->fadeIn());
  switcher->fadeIn()->setCurrentTime(50);
  last().answer(page(manyIds(60, 3000), "t3", "b3"));
  waitFor([&] { return t->state().is(Kind::data); });
  EXPECT_FALSE(switcher->fadeIn());
  EXPECT_FALSE(opacity());
  settle();
  EXPECT_FALSE(switcher->fading());

  // A refresh that replaces the tweets with the placeholders fades, and so
  // does the page coming back once they are there; the list is never made
  // again.
  view->refresh();
  ASSERT_TRUE(t->state().is(Kind::loading));
  EXPECT_TRUE(switcher->fading());
  ASSERT_TRUE(switcher->fadeIn());
  switcher->fadeIn()->setCurrentTime(250);
  last().answer(page(manyIds(60, 2000), "t2", "b2"));
  waitFor([&] { return t->state().is(Kind::data); });
  ASSERT_TRUE(switcher->fadeIn());
  EXPECT_EQ(view->list(), list);
  EXPECT_EQ(switcher->child(), body);
  // The old look is a picture over the list, fading out on its own clock.
  for (auto* look : switcher->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (look == body) continue;
    EXPECT_TRUE(look->testAttribute(Qt::WA_TransparentForMouseEvents));
    for (auto* a : look->findChildren<QVariantAnimation*>()) a->setCurrentTime(a->duration());
  }
  switcher->fadeIn()->setCurrentTime(250);
  settle();
  EXPECT_FALSE(switcher->fading());
  EXPECT_FALSE(opacity());

  // The error body, in the language of the catalogue.
  qel::S::load(qel::Locale{QStringLiteral("ar"), std::nullopt, std::nullopt});
  t->load({.clearPrevious = true});
  last().fail(std::make_exception_ptr(std::runtime_error("offline")));
  waitFor([&] { return t->state().is(Kind::error); });
  EXPECT_TRUE(switcher->fading());
  auto* error = qobject_cast<qel::SliverFillLoadingError*>(list->beginSegments().last());
  ASSERT_TRUE(error);
  const auto texts = [](QWidget* w) {
    QStringList out;
    for (auto* t : w->findChildren<qel::ElidedText*>()) out << t->text();
    return out;
  };
  EXPECT_TRUE(texts(error).contains(QStringLiteral("خطأ في التحميل")))
      << texts(error).join(QChar(0x7c)).toStdString();
  qel::S::load(qel::Locale{QStringLiteral("en"), std::nullopt, QStringLiteral("US")});
  switcher->finish();
  settle();
  EXPECT_FALSE(switcher->fading());
}

// A local search keeps the list as it is while its hits come: they replace
// it at once, from its top, with no fade; a search slower than a moment
// fades to the placeholders then, as any load does.
TEST_F(View, ALocalSearchKeepsTheListUntilItsHitsOrAMomentHasPassed) {
  open();
  t->loadInitial();
  last().answer(page(manyIds(60), "t1", "b1"));
  waitFor([&] { return t->state().is(Kind::data); });
  settle();
  auto* switcher = view->switcher();
  switcher->finish();
  const auto placeholders = [&] {
    const auto begin = view->list()->beginSegments();
    return !begin.isEmpty() && qobject_cast<qel::TweetListLoadingSliver*>(begin.last());
  };
  for (const bool slow : {false, true}) {
    SCOPED_TRACE(slow ? "slow" : "fast");
    view->list()->scrollToIndex(30);
    settle();
    ASSERT_GT(view->list()->builtRange()->first, 0);
    t->searchLocalTweets("text");
    ASSERT_TRUE(t->state().is(Kind::loading));
    settle();
    clock.advance(149ms);
    EXPECT_FALSE(switcher->fading());
    EXPECT_FALSE(placeholders());
    EXPECT_EQ(view->list()->itemCount(), 60);
    if (slow) {
      clock.advance(1ms);
      EXPECT_TRUE(switcher->fading());
      EXPECT_TRUE(placeholders());
    }
    last().answer(page(manyIds(60, 500)));
    waitFor([&] { return t->state().is(Kind::data); });
    settle();
    // The hits end the placeholders' fade-in at once.
    EXPECT_FALSE(switcher->fading());
    EXPECT_FALSE(placeholders());
    EXPECT_EQ(view->list()->itemCount(), 60);
    EXPECT_EQ(view->list()->builtRange()->first, 0);
    // Back to the timeline for the next round.
    t->load({.clearPrevious = false});
    last().answer(page(manyIds(60), "t1", "b1"));
    waitFor([&] { return t->state().is(Kind::data) && idsOf(t->state()).front() == "1000"; });
    settle();
  }
}

// A new page, or a refresh that keeps the tweets, is the same body: no fade,
// and the list keeps its cards and its place.
TEST_F(View, TheListKeepsItsPlaceAndCardsWhenItStaysTheList) {
  open();
  t->loadInitial();
  last().answer(page(manyIds(60), "t1", "b1"));
  waitFor([&] { return t->state().is(Kind::data); });
  settle();
  auto* list = view->list();
  auto* bar = list->verticalScrollBar();
  bar->setValue(bar->maximum());
  settle();
  ASSERT_EQ(script.requests.size(), 2u);
  const int atEnd = list->offset();
  const int lastBuilt = list->builtRange()->second;
  QWidget* endCard = list->itemWidget(lastBuilt);
  last().answer(page(manyIds(20, 900), "t2", "b2"));
  waitFor([&] { return t->state().is(Kind::data) && t->state().tweets().size() == 80; });
  settle();
  EXPECT_FALSE(view->switcher()->fading());
  EXPECT_EQ(list->offset(), atEnd);
  EXPECT_EQ(list->itemWidget(lastBuilt), endCard) << "a card built again for a new page";
}

TEST(HomeSpacing, TheBoxesSwapWithTheBarsPlace) {
  QWidget host;
  const double bar = plovix::HomeAppBar::height(&host, true);
  EXPECT_DOUBLE_EQ(bar, qel::VelkoTab::height(&host) + qel::spacingOf(&host).base / 2);
  struct Case {
    bool bottomAppBar;
    int top, bottom;
  };
  const int rounded = static_cast<int>(std::ceil(bar));
  for (const Case& c : {Case{true, 0, rounded}, Case{false, rounded, 0}}) {
    plovix::HomeTopPadding top(c.bottomAppBar, &host);
    plovix::HomeBottomPadding bottom(c.bottomAppBar, &host);
    EXPECT_EQ(top.sizeHint().height(), c.top) << c.bottomAppBar;
    EXPECT_EQ(bottom.sizeHint().height(), c.bottom) << c.bottomAppBar;
  }
}

}  // namespace
}  // namespace plovix_test
