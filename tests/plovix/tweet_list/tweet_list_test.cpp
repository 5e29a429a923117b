// The tweet list: only cards near the viewport exist, placeholders take the
// stored card heights, the reading position holds while cards above are
// measured and survives a new list with the same key; the height estimate.

#include "plovix/components/tweet/widgets/tweet_list.h"

#include "list_fixture.h"
#include "plovix/components/tweet/provider/tweet_visibility_preferences.h"
#include "plovix/components/tweet/widgets/tweet_card.h"
#include "plovix/db/app_records.h"
#include "qel/misc/app_theme.h"
#include "qel/widgets/scaffold.h"

#include <QFontMetricsF>
#include <QScreen>
#include <QScrollBar>

using namespace plovix;
using namespace plovix_test;

namespace {

QList<LegacyTweetData> manyTweets(int n) {
  QList<LegacyTweetData> out;
  for (int i = 0; i < n; ++i)
    out << makeTweet(QString::number(10000 + i), QStringLiteral("tweet number %1").arg(i));
  return out;
}

struct TweetListTest : ListFixture {
  TweetList* list = nullptr;
  std::vector<std::pair<int, int>> layouts;

  TweetList* add(TweetList::Options o) {
    if (!root) window();
    o.onLayoutFinished = [this](int f, int l) { layouts.emplace_back(f, l); };
    list = new TweetList(std::move(o));
    column->addWidget(list);
    settle();
    return list;
  }
  // The first tweet in view and how far its top lies below the viewport's.
  std::pair<int, int> reading() const {
    const int first = *list->firstVisiblePosition();
    return {first, list->itemRect(first).top() - list->offset()};
  }
};

}  // namespace

TEST_F(TweetListTest, AThousandTweetsBuildOnlyTheCardsNearTheViewport) {
  add({manyTweets(1000)});
  EXPECT_EQ(list->itemCount(), 1000);
  EXPECT_GT(list->builtCount(), 2);
  EXPECT_LT(list->builtCount(), 25);
  // Child indices count the gaps: card i is child 2i.
  ASSERT_FALSE(layouts.empty());
  const auto range = *list->builtRange();
  EXPECT_EQ(layouts.back(), std::make_pair(2 * range.first, 2 * range.second));

  list->scrollToTweet("10500");
  settle();
  EXPECT_LT(list->builtCount(), 25);
  ASSERT_TRUE(list->itemWidget(500));
  EXPECT_FALSE(list->itemWidget(0));  // scrolled away: gone
  EXPECT_EQ(qobject_cast<TweetCard*>(list->itemWidget(500))->shownTweet().id(), "10500");
}

// On the page background the list scrolls by copying what is on screen:
// what a scroll leaves there is what a fresh paint of the page draws.
TEST_F(TweetListTest, AScrolledScreenIsWhatAFreshPaintDraws) {
  window(480, 600);
  qel::setVelkoTheme(root.get(),
                     std::make_shared<const qel::VelkoTheme>(container->read(lightThemeProvider)));
  list = new TweetList({manyTweets(300)});
  column->addWidget(new qel::VelkoScaffold(list, false));
  settle();
  list->layoutNow();
  settle();
  for (const int step : {700, 37, 120, 120, 5, -60, 240, -120, -25}) {
    list->verticalScrollBar()->setValue(list->offset() + step);
    settle();
  }
  const QImage scrolled = root->screen()->grabWindow(root->winId()).toImage();
  const QImage fresh = root->grab().toImage().convertToFormat(scrolled.format());
  EXPECT_EQ(scrolled, fresh);
}

TEST_F(TweetListTest, PlaceholdersTakeTheStoredHeights) {
  auto tweets = manyTweets(40);
  database->setCardHeight("10030", 412.5);
  database->setCardHeight("10031", 0);
  window();
  EXPECT_EQ(placeholderHeight(tweets[30], 30, root.get()), 412.5);
  EXPECT_EQ(placeholderHeight(tweets[5], 5, root.get()), 300);  // never shown
  const double estimate = placeholderHeight(tweets[31], 31, root.get());
  EXPECT_EQ(estimate, estimateTweetHeight(tweets[31], estimateContextOf(root.get())));
  EXPECT_LT(estimate, 300);

  TweetList::Options o{tweets};
  o.frameSeparation = true;
  add(o);
  // Far below the viewport nothing is built: the room is the placeholder's.
  EXPECT_FALSE(list->itemWidget(30));
  EXPECT_EQ(list->itemRect(30).height(), 413);
  EXPECT_EQ(list->itemRect(25).height(), 300);
}

TEST_F(TweetListTest, CardsMeasuredAboveDoNotMoveTheReadingPosition) {
  TweetList::Options o{manyTweets(200)};
  o.frameSeparation = true;  // placeholders of 300 until each card is there
  add(o);
  list->scrollToTweet("10100");
  settle();
  const auto before = reading();
  EXPECT_EQ(before.first, 100);
  // Scrolling back up builds the cards above, each far smaller than its
  // placeholder; the tweet being read stays where it was on screen.
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() - 200);
  settle();
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + 200);
  settle();
  EXPECT_EQ(reading(), before);
  // The measured cards stored their heights for the next time.
  EXPECT_TRUE(database->cardHeight("10099"));
  EXPECT_LT(*database->cardHeight("10099"), 300);
}

TEST_F(TweetListTest, TheReadingPositionSurvivesANewListWithTheSameKey) {
  TweetList::Options o{manyTweets(500)};
  o.storageKey = "home";
  add(o);
  list->scrollToTweet("10321");
  settle();
  EXPECT_EQ(list->firstVisiblePosition(), 321);
  delete list;
  add(o);
  EXPECT_EQ(list->firstVisiblePosition(), 321);

  o.storageKey = "another";
  delete list;
  add(o);
  EXPECT_EQ(list->firstVisiblePosition(), 0);
}

TEST_F(TweetListTest, AnEmptyListStillShowsItsViews) {
  TweetList::Options o;
  auto* begin = new QLabel("before");
  auto* end = new QLabel("after");
  o.beginSlivers = {begin};
  o.endSlivers = {end};
  add(o);
  EXPECT_EQ(list->itemCount(), 0);
  EXPECT_TRUE(begin->isVisible());
  EXPECT_TRUE(end->isVisible());
}

TEST(TweetHeightEstimate, TextMediaAndQuote) {
  HeightEstimateContext c;
  c.screen = {1000, 800};
  c.font = QFont();
  c.lineHeight = 20;
  const QString word = "word ";
  // Three lines of text at a width of 952.
  QString text;
  const double wordWidth = QFontMetricsF(c.font).horizontalAdvance(word);
  const int perLine = static_cast<int>(952 / wordWidth);
  for (int i = 0; i < perLine * 2 + 3; ++i) text += word;
  auto plain = makeTweet("1", text.trimmed());
  EXPECT_EQ(estimateTweetHeight(plain, c), 3 * 20 + 116);

  auto withMedia = [](double aspect, int count) {
    LegacyTweetFields f = makeTweet("2", "").fields();
    for (int i = 0; i < count; ++i) {
      ImageMediaData::Fields m;
      m.aspectRatioDouble = aspect;
      f.media << MediaData(ImageMediaData(m));
    }
    return LegacyTweetData(f);
  };
  EXPECT_DOUBLE_EQ(estimateMediaHeight(withMedia(2.0, 1), c), 476);
  EXPECT_DOUBLE_EQ(estimateMediaHeight(withMedia(0.5, 1), c), 640);
  EXPECT_DOUBLE_EQ(estimateMediaHeight(withMedia(0.5, 3), c), 952 / (16.0 / 9.0));
  c.cropImage = true;
  EXPECT_DOUBLE_EQ(estimateMediaHeight(withMedia(0.5, 1), c), 952 / (16.0 / 9.0));
  c.cropImage = false;

  c.fontSizeDeltaId = 1;
  LegacyTweetFields q = makeTweet("3", "").fields();
  q.quote = makeTweet("4", "");
  EXPECT_EQ(estimateTweetHeight(LegacyTweetData(q), c), 4 + 58 + 4 + 45 + 4 + 58);
}

TEST_F(TweetListTest, MentionMarkersAreKeptPerAccount) {
  make();
  auto prefs = [&](const QString& user) {
    container->read(authPreferencesProvider.notifier())->setAuth("c=1", user, "name");
    return container->read(tweetVisibilityPreferencesProvider);
  };
  run(prefs("111").setLastViewedMention(42));
  EXPECT_EQ(prefs("111").lastViewedMention(), 42);
  EXPECT_EQ(prefs("222").lastViewedMention(), 0);
  EXPECT_EQ(store->getInt("111.lastViewedMention").value_or(0), 42);
  store->setString("222.topCursor", "top-1");
  store->setInt("222.lastVisibleTweet", 77);
  EXPECT_EQ(prefs("222").topCursor(), "top-1");
  EXPECT_EQ(prefs("222").lastVisibleTweet(), 77);
  EXPECT_EQ(prefs("222").bottomCursor(), "");
}
