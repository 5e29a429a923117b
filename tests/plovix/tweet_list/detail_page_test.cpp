// The detail page against a fake service answering with a captured
// conversation: the focal tweet, its direct replies, "show more" by the
// cursor, the answered tweet above a reply, the error view; a PNG render.

#include "data/timeline_entries.h"
#include "list_fixture.h"
#include "plovix/components/tweet/provider/tweet_detail_provider.h"
#include "plovix/components/tweet/widgets/tweet_card.h"
#include "plovix/components/tweet/widgets/tweet_detail_page.h"
#include "plovix/components/tweet/widgets/tweet_list.h"
#include "plovix/core/preferences/display_preferences.h"
#include "qel/animations/animations.h"
#include "qel/widgets/load_more_listener.h"
#include "qel/widgets/placeholders.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/segments.h"
#include "timeline/captured_page.h"

#include <QGraphicsOpacityEffect>
#include <QUrlQuery>
#include <QVariantAnimation>

using namespace plovix;
using namespace plovix_test;

namespace {

constexpr const char* kFocal = "1649191520250245121";

struct DetailPage : ListFixture {
  TweetDetailPage* page = nullptr;

  void openPage(const QString& id, std::optional<LegacyTweetData> tweet = {}) {
    if (!root) window(600, 900);
    page = new TweetDetailPage(*container, id, std::move(tweet));
    column->addWidget(page);
    settle();
  }
  std::vector<RecordedRequest> details() const {
    std::vector<RecordedRequest> out;
    for (const auto& r : server.requests())
      if (r.path.ends_with("/TweetDetail")) out.push_back(r);
    return out;
  }
  void waitFor(const std::function<bool()>& done) { platform::waitUntil(done); }
};

}  // namespace

TEST_F(DetailPage, FocalTweetRepliesAndShowMoreByTheCursor) {
  const auto answer = readFixture("raw_tweet_details.json");
  if (!answer) GTEST_SKIP() << "no captured answers";
  this->answer("TweetDetail", timelineReply(*answer));
  openPage(kFocal);
  waitFor([&] { return page->shown() == "content"; });
  auto* content = page->content();
  EXPECT_EQ(content->card()->shownTweet().id(), kFocal);
  EXPECT_EQ(content->header()->parentCard(), nullptr);  // nothing above: a spacer

  waitFor([&] { return !content->list()->tweets().isEmpty(); });
  const auto replies = content->list()->tweets();
  EXPECT_GT(replies.size(), 30);
  // Direct replies, and the focal author's own thread under the tweet in its
  // order; other answers to answers stay out.
  const QString author = content->card()->shownTweet().user().id();
  for (qsizetype i = 0; i < replies.size(); ++i) {
    const auto& r = replies[i];
    const bool ownThread = i > 0 && r.user().id() == author &&
                           replies[i - 1].user().id() == author &&
                           r.parentTweetId() == replies[i - 1].id();
    EXPECT_TRUE(r.parentTweetId() == kFocal || ownThread) << r.id().toStdString();
  }
  EXPECT_EQ(replies[1].parentTweetId(), replies[0].id());  // the author's thread, whole
  EXPECT_EQ(replies[2].parentTweetId(), replies[1].id());
  EXPECT_EQ(content->list()->itemCount(), replies.size());
  EXPECT_LT(content->list()->builtCount(), replies.size());
  save("detail_page");

  // "Show more": the next page is asked for with the bottom cursor; it is
  // the last one.
  ASSERT_TRUE(content->loadMore()->listening());
  this->answer("TweetDetail", timelineReply(conversationOf(tweetEntries({kFocal}) + "," +
                                                           tweetEntries({"2000"}, kFocal))));
  const size_t before = details().size();
  clock.advance(std::chrono::seconds(2));
  content->loadMore()->onScrollMetrics(0, 800);
  waitFor([&] {
    return details().size() > before && content->list()->tweets().size() > replies.size();
  });
  EXPECT_EQ(content->list()->tweets().size(), replies.size() + 1);
  EXPECT_EQ(content->list()->tweets().back().id(), "2000");
  const QString cursor = QUrlQuery(QUrl(QString::fromStdString(details().back().target)).query())
                             .queryItemValue("variables", QUrl::FullyDecoded);
  EXPECT_TRUE(cursor.contains("\"cursor\"")) << cursor.toStdString();
  // No cursor came back: nothing more to load.
  waitFor([&] { return !content->loadMore()->listening(); });
}

TEST_F(DetailPage, AReplyOpenedFromItsParentShowsTheParentAbove) {
  // The reply alone: it has no replies of its own.
  answer("TweetDetail", timelineReply(conversationOf(tweetEntries({"501"}, "500"))));
  const auto parent = makeTweet("500", "Which C++ standard do you build with?");
  LegacyTweetFields f = makeTweet("501", "C++20 everywhere, coroutines included.").fields();
  f.parentTweetId = "500";
  f.user = UserData(UserData::Fields{.id = "11", .name = "Ben", .screenName = "ben"});
  const LegacyTweetData reply(f);

  window(600, 900);
  auto* parentPage = new TweetDetailPage(*container, "500", parent);
  parentPage->hide();
  column->addWidget(parentPage);
  settle();
  waitFor([&] { return container->read(*tweetDetailProvider("500")).hasValue(); });

  openPage("501", reply);
  auto* header = page->content()->header();
  ASSERT_NE(header->parentCard(), nullptr);
  EXPECT_EQ(header->parentCard()->shownTweet().id(), "500");
  EXPECT_EQ(header->replyLine(), "Ben replied");
  EXPECT_EQ(page->content()->card()->shownTweet().id(), "501");
  waitFor([&] { return !page->content()->findChildren<qel::SliverFillInfoMessage*>().isEmpty(); });
  save("detail_reply");
}

TEST_F(DetailPage, AReplyOpenedAloneShowsNoHeader) {
  answer("TweetDetail", timelineReply(conversationOf(tweetEntries({"601"}, "600"))));
  LegacyTweetFields f = makeTweet("601").fields();
  f.parentTweetId = "600";
  openPage("601", LegacyTweetData(f));
  EXPECT_EQ(page->shown(), "content");
  EXPECT_EQ(page->content()->header()->parentCard(), nullptr);
  waitFor([&] { return !page->content()->findChildren<qel::SliverFillInfoMessage*>().isEmpty(); });
}

TEST_F(DetailPage, AFailedLoadShowsTheErrorView) {
  answer("TweetDetail", timelineReply("{}", 500));
  openPage("700");
  EXPECT_EQ(page->shown(), "loading");
  waitFor([&] { return page->shown() == "error"; });
  EXPECT_EQ(page->content(), nullptr);
}

TEST_F(DetailPage, FailedRepliesShowTheErrorAndItsRetryLoadsThemAgain) {
  answer("TweetDetail", timelineReply("{}", 500));
  openPage("800", makeTweet("800"));
  auto* content = page->content();
  ASSERT_NE(content, nullptr);
  auto errors = [&] { return content->findChildren<qel::SliverFillLoadingError*>(); };
  waitFor([&] { return !errors().isEmpty(); });
  EXPECT_TRUE(content->list()->tweets().isEmpty());

  answer("TweetDetail",
         timelineReply(conversationOf(tweetEntries({"800"}) + "," + tweetEntries({"801"}, "800"))));
  ASSERT_NE(errors().front()->error()->retryButton(), nullptr);
  errors().front()->error()->retryButton()->click();
  waitFor([&] { return content->list()->tweets().size() == 1; });
  EXPECT_EQ(content->list()->tweets().front().id(), "801");
}

TEST_F(DetailPage, AThreadsFurtherRepliesLoadFromTheOfferBelowIt) {
  const auto replyContent = [](const char* id, const char* parent) {
    const QString qid = QString::fromLatin1(id);
    const auto tweet = withLegacy(tweetJson(qid, "text " + qid, userJson("u" + qid, "user" + qid)),
                                  "in_reply_to_status_id_str", QString::fromLatin1(parent));
    return ketrion_test::timelineTweet(
        ketrion_test::result(QJsonDocument(tweet).toJson(QJsonDocument::Compact).toStdString()));
  };
  // A reply whose thread goes on behind a "show more" item, and one without.
  answer("TweetDetail",
         timelineReply(conversationOf(
             tweetEntries({"900"}) + "," +
             ketrion_test::entry("conversationthread-901",
                                 ketrion_test::moduleContent(
                                     {replyContent("901", "900"),
                                      ketrion_test::cursorContent("ShowMore", "more-901")})) +
             "," + tweetEntries({"903"}, "900"))));
  openPage("900", makeTweet("900"));
  auto* content = page->content();
  ASSERT_NE(content, nullptr);
  auto offers = [&] {
    QList<qel::QelButton*> out;
    for (auto* b : content->findChildren<qel::QelButton*>(QStringLiteral("showThreadReplies")))
      if (b->isVisible()) out.append(b);
    return out;
  };
  waitFor([&] { return content->list()->tweets().size() == 2 && offers().size() == 1; });
  save("detail_thread_offer");

  // The thread's further replies come as items added to its module.
  answer("TweetDetail",
         timelineReply(R"({"data":{"threaded_conversation_with_injections_v2":{"instructions":[)"
                       R"({"type":"TimelineAddToModule","moduleEntryId":"conversationthread-901",)"
                       R"("moduleItems":[{"entryId":"conversationthread-901-tweet-902","item":)"
                       R"({"itemContent":)" +
                       replyContent("902", "901") + "}}]}]}}}"));
  offers().front()->click();
  waitFor([&] { return content->list()->tweets().size() == 3; });
  std::vector<QString> ids;
  for (const auto& t : content->list()->tweets()) ids.push_back(t.id());
  EXPECT_EQ(ids, (std::vector<QString>{"901", "902", "903"}));
  EXPECT_TRUE(details().back().target.find("more-901") != std::string::npos);
  // The thread is whole: no offer is left.
  waitFor([&] { return offers().isEmpty(); });
}

// A further page of replies that fails keeps the replies read so far, with
// the error and "retry" below them; the retry asks for that same page. A
// further page that comes back empty keeps them too and ends the paging.
TEST_F(DetailPage, AFailedOrEmptyFurtherPageOfRepliesKeepsThem) {
  answer("TweetDetail", timelineReply(conversationOf(tweetEntries({"900"}) + "," +
                                                     tweetEntries({"901"}, "900", "c1"))));
  openPage("900", makeTweet("900"));
  auto* content = page->content();
  ASSERT_NE(content, nullptr);
  waitFor([&] { return content->list()->tweets().size() == 1; });
  ASSERT_TRUE(content->loadMore()->listening());
  auto cursorOfLast = [&] {
    return QUrlQuery(QUrl(QString::fromStdString(details().back().target)).query())
        .queryItemValue("variables", QUrl::FullyDecoded);
  };
  auto footError = [&] { return content->findChild<qel::LoadingError*>(); };

  answer("TweetDetail", timelineReply("{}", 500));
  clock.advance(std::chrono::seconds(2));
  content->loadMore()->onScrollMetrics(0, 800);
  waitFor([&] { return footError() != nullptr; });
  EXPECT_EQ(content->list()->tweets().size(), 1);
  EXPECT_FALSE(content->loadMore()->listening());
  EXPECT_TRUE(content->findChildren<qel::SliverFillLoadingError*>().isEmpty());
  EXPECT_TRUE(cursorOfLast().contains("c1")) << cursorOfLast().toStdString();
  const size_t failed = details().size();

  answer("TweetDetail", timelineReply(conversationOf(tweetEntries({"900"}) + "," +
                                                     tweetEntries({"902"}, "900", "c2"))));
  ASSERT_NE(footError()->retryButton(), nullptr);
  footError()->retryButton()->click();
  waitFor([&] { return content->list()->tweets().size() == 2; });
  EXPECT_EQ(details().size(), failed + 1);
  EXPECT_TRUE(cursorOfLast().contains("c1")) << cursorOfLast().toStdString();
  EXPECT_EQ(content->list()->tweets().back().id(), "902");

  // Nothing more in the conversation: the replies stay, paging ends.
  answer("TweetDetail", timelineReply(conversationOf(tweetEntries({}, "", "c3"))));
  clock.advance(std::chrono::seconds(2));
  content->loadMore()->onScrollMetrics(0, 800);
  waitFor([&] { return details().size() == failed + 2; });
  waitFor([&] { return !content->loadMore()->listening(); });
  settle();
  EXPECT_EQ(content->list()->tweets().size(), 2);
  EXPECT_TRUE(content->findChildren<qel::SliverFillInfoMessage*>().isEmpty());
}

// While the replies load, the info row's placeholder stands above the
// tweet placeholders; its leading box follows the text size setting.
TEST_F(DetailPage, LoadingRepliesShowTheInfoRowShimmerAboveTheTweetPlaceholders) {
  ScriptedReply slow =
      timelineReply(conversationOf(tweetEntries({"810"}) + "," + tweetEntries({"811"}, "810")));
  slow.delay = std::chrono::seconds(20);
  answer("TweetDetail", slow);
  window(600, 900);
  auto display = container->read(displayPreferencesProvider.notifier());
  display->setFontSizeDeltaId(2);  // four more
  openPage("810", makeTweet("810"));
  auto* content = page->content();
  ASSERT_NE(content, nullptr);
  auto* info = content->findChild<qel::TweetListInfoMessageLoadingShimmer*>();
  auto* tweets = content->findChild<qel::TweetListLoadingSliver*>();
  ASSERT_NE(info, nullptr);
  ASSERT_NE(tweets, nullptr);
  EXPECT_LT(info->mapTo(content, QPoint()).y(), tweets->mapTo(content, QPoint()).y());
  EXPECT_GT(info->mapTo(content, QPoint()).y(),
            content->card()->mapTo(content, QPoint()).y() + content->card()->height() - 1);
  auto* row = info->findChild<qel::InfoRowPlaceholder*>();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->leadingBox()->width(), 48);
  display->setFontSizeDeltaId(-2);
  EXPECT_EQ(row->leadingBox()->width(), 32);
  save("detail_replies_loading");

  server.releaseDelays();
  waitFor([&] { return content->list()->tweets().size() == 1; });
  settle();
  EXPECT_EQ(content->findChild<qel::TweetListInfoMessageLoadingShimmer*>(), nullptr);
  EXPECT_EQ(content->findChild<qel::TweetListLoadingSliver*>(), nullptr);
}

// A page that loads its tweet fades from the loading body to the tweet
// through the kit's switcher, over the short duration; a page given its
// tweet shows it at once.
TEST_F(DetailPage, APageThatLoadsItsTweetFadesFromLoadingToTheTweet) {
  ScriptedReply slow = timelineReply(conversationOf(tweetEntries({"820"})));
  slow.delay = std::chrono::seconds(20);
  answer("TweetDetail", slow);
  openPage("820");
  ASSERT_NE(page->switcher(), nullptr);
  EXPECT_EQ(page->shown(), "loading");
  QWidget* loading = page->switcher()->child();
  ASSERT_NE(loading, nullptr);
  QPointer<QWidget> loadingGuard(loading);

  server.releaseDelays();
  waitFor([&] { return page->shown() == "content"; });
  QWidget* shown = page->switcher()->child();
  ASSERT_NE(shown, loading);
  EXPECT_TRUE(shown->isAncestorOf(page->content()));
  // The new body came in through a fade; caught mid-way, both are seen
  // (unless the machine was slow enough for the fade to have ended).
  if (QVariantAnimation* in = page->switcher()->fadeIn()) {
    EXPECT_EQ(in->duration(), 250);
    in->setCurrentTime(125);
    auto* fadeIn = qobject_cast<QGraphicsOpacityEffect*>(shown->graphicsEffect());
    ASSERT_NE(fadeIn, nullptr);
    EXPECT_GT(fadeIn->opacity(), 0.0);
    EXPECT_LT(fadeIn->opacity(), 1.0);
    ASSERT_TRUE(loadingGuard);
    EXPECT_TRUE(loading->isVisible());
  }
  page->switcher()->finish();
  settle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(loadingGuard) << "the loading body goes once faded out";
  EXPECT_EQ(shown->graphicsEffect(), nullptr) << "no effect left once faded in";

  // Given its tweet, a page has nothing to fade between.
  openPage("821", makeTweet("821"));
  EXPECT_EQ(page->switcher(), nullptr);
  EXPECT_EQ(page->shown(), "content");
}

// The parent's card and the reply line arrive above a reply already open:
// the header grows to them over the long duration, top first.
TEST_F(DetailPage, TheHeaderGrowsToTheParentThatArrives) {
  answer("TweetDetail", timelineReply(conversationOf(tweetEntries({"501"}, "500"))));
  LegacyTweetFields f = makeTweet("501", "C++20 everywhere.").fields();
  f.parentTweetId = "500";
  openPage("501", LegacyTweetData(f));
  auto* header = page->content()->header();
  ASSERT_EQ(header->parentCard(), nullptr);
  auto* size =
      page->content()->findChild<qel::QelAnimatedSize*>(QStringLiteral("tweetDetailHeaderSize"));
  ASSERT_NE(size, nullptr);
  const int spacer = size->height();
  EXPECT_LT(spacer, 20);

  // The parent's own page opens (hidden) and has its tweet.
  auto* parentPage = new TweetDetailPage(*container, "500", makeTweet("500", "Which standard?"));
  parentPage->hide();
  column->addWidget(parentPage);
  waitFor([&] { return header->parentCard() != nullptr; });
  settle();
  auto* grow = size->findChild<QVariantAnimation*>();
  ASSERT_NE(grow, nullptr);
  ASSERT_TRUE(size->running());
  EXPECT_EQ(grow->duration(), 500);
  EXPECT_EQ(grow->startValue().toInt(), spacer);
  const int full = grow->endValue().toInt();
  EXPECT_GT(full, spacer + 40);
  // Ease-out cubic: past the middle of the way at a quarter of the time.
  grow->setCurrentTime(125);
  settle();
  EXPECT_GT(size->height(), spacer + (full - spacer) / 2);
  EXPECT_LT(size->height(), full);
  EXPECT_EQ(header->mapTo(size, QPoint()).y(), 0) << "the top stays put";
  grow->setCurrentTime(500);
  settle();
  EXPECT_EQ(size->height(), full);
  EXPECT_EQ(size->height(), header->heightForWidth(size->width()));
}
