// The per-tweet state against a fake service: optimistic actions, their
// failures, the already-done answers, translation, deletion and the
// provider's life.

#include "tweet_fixture.h"

#include <QCoreApplication>

using namespace plovix;
using namespace plovix_test;

namespace {

// Drives a tweet's notifier through its public actions and checks what is left in its state, in
// the snack bars and in the container. Most tests keep one order: script the service's answer,
// call make(), seed the notifier with initialize(), start an action and hand its task to run().
// Holding the task before run() lets a test read the state while the answer is still outstanding.
// The lifetime tests move a clock or change a watched provider instead, and process events before
// they ask what survived.
const char* const kErrors = R"({"errors":[{"code":500,"message":"nope"}]})";
// The first entry has no code, so 139 is found only by a search that goes on past it.
const char* const kAlreadyDone = R"({"errors":[{"message":"x"},{"code":139}]})";

// One row per action, so a single loop body can check them all. startFlag also gives the direction
// of the count: false expects one more, true one less.
struct ActionCase {
  const char* name;
  std::string operation;
  QCoro::Task<void> (TweetNotifier::*action)();
  bool startFlag;  // the flag before the action
  std::string success;
  std::function<bool(const LegacyTweetData&)> flag;
  std::function<int64_t(const LegacyTweetData&)> count;
};

// Sets all three flags together, so a row can start from the flag its action needs whichever field
// that is; the counts stay as makeTweet() gives them.
LegacyTweetData seeded(bool flag) {
  LegacyTweetFields f = makeTweet("1").fields();
  f.favorited = f.retweeted = f.bookMarked = flag;
  return LegacyTweetData(f);
}

std::vector<ActionCase> actionCases() {
  auto fav = [](const LegacyTweetData& t) { return t.favorited(); };
  auto favN = [](const LegacyTweetData& t) { return t.favoriteCount(); };
  auto rt = [](const LegacyTweetData& t) { return t.retweeted(); };
  auto rtN = [](const LegacyTweetData& t) { return t.retweetCount(); };
  auto bm = [](const LegacyTweetData& t) { return t.bookMarked(); };
  auto bmN = [](const LegacyTweetData& t) { return t.bookMarkCount(); };
  // Each success body is what its action must accept as confirmation. For unretweet that is an
  // empty object, so it cannot depend on a field in the answer.
  return {
      {"favorite", "FavoriteTweet", &TweetNotifier::favorite, false,
       R"({"data":{"favorite_tweet":"Done"}})", fav, favN},
      {"unfavorite", "UnfavoriteTweet", &TweetNotifier::unfavorite, true,
       R"({"data":{"unfavorite_tweet":"Done"}})", fav, favN},
      {"retweet", "CreateRetweet", &TweetNotifier::retweet, false, kRetweeted, rt, rtN},
      {"unretweet", "DeleteRetweet", &TweetNotifier::unretweet, true, "{}", rt, rtN},
      {"bookMark", "CreateBookmark", &TweetNotifier::bookMark, false,
       R"({"data":{"tweet_bookmark_put":"Done"}})", bm, bmN},
      {"unBookMark", "DeleteBookmark", &TweetNotifier::unBookMark, true,
       R"({"data":{"tweet_bookmark_delete":"Done"}})", bm, bmN},
  };
}

}  // namespace

TEST_F(TweetFixture, OptimisticActionsSucceedAndFailPuttingBackOnlyTheirFields) {
  server.reply("/translate_a/single", jsonReply(kTranslated));
  for (const auto& c : actionCases()) {
    SCOPED_TRACE(c.name);
    const LegacyTweetData start = seeded(c.startFlag);
    const int64_t before = c.count(start);
    // Worked from the seeded tweet: with 5 likes, favorite expects 6 and unfavorite 4.
    const int64_t after = c.startFlag ? before - 1 : before + 1;

    // Success: the flag and count change at once and stay.
    const size_t shownBefore = navigator->snackBars.size();
    answer(c.operation, jsonReply(c.success));
    // Lets go of the previous container before make(), so this row does not start from the state
    // an earlier one left under the same id.
    container = nullptr;
    make();
    notifier("1")->initialize(start);
    // A QCoro task runs at once up to its first suspension, so the flag has already flipped when
    // this call returns. The outer parentheses are needed because a call binds tighter than the
    // member pointer operator.
    auto pending = ((*notifier("1")).*c.action)();
    EXPECT_EQ(c.flag(*state("1")), !c.startFlag) << "optimistic before the answer";
    run(std::move(pending));
    EXPECT_EQ(c.flag(*state("1")), !c.startFlag);
    EXPECT_EQ(c.count(*state("1")), after);
    EXPECT_EQ(navigator->snackBars.size(), shownBefore);

    // Failure: a translation that arrived meanwhile stays, the action's
    // own fields go back, the user is told.
    answer(c.operation, jsonReply(kErrors, 403));
    container = nullptr;
    make();
    notifier("1")->initialize(start);
    const size_t shown = navigator->snackBars.size();
    auto failing = ((*notifier("1")).*c.action)();
    // Both requests are in flight before either is waited for. A rollback that restored a copy of
    // the whole tweet taken at the start would wipe out a translation that landed first.
    auto translating = notifier("1")->translate(QLocale("de"));
    EXPECT_EQ(c.flag(*state("1")), !c.startFlag);
    run(std::move(translating));
    run(std::move(failing));
    EXPECT_EQ(c.flag(*state("1")), c.startFlag);
    EXPECT_EQ(c.count(*state("1")), before);
    EXPECT_EQ(navigator->snackBars.size(), shown + 1);
    EXPECT_TRUE(state("1")->translation().has_value()) << "the translation stays";
  }
}

TEST_F(TweetFixture, AFailedLikeKeepsARetweetThatSucceededMeanwhile) {
  answer("FavoriteTweet", jsonReply(kErrors, 403));
  answer("CreateRetweet", jsonReply(kRetweeted));
  make();
  notifier("1")->initialize(makeTweet("1"));
  auto like = notifier("1")->favorite();
  // Started while the like is still open, so undoing the like must touch only its own fields:
  // likes go 5, 6, 5 while retweets go from 2 to 3.
  auto retweet = notifier("1")->retweet();
  run(std::move(like));
  run(std::move(retweet));
  const auto t = *state("1");
  EXPECT_FALSE(t.favorited());
  EXPECT_EQ(t.favoriteCount(), 5);
  EXPECT_TRUE(t.retweeted());
  EXPECT_EQ(t.retweetCount(), 3);
}

TEST_F(TweetFixture, AlreadyDoneAnswersKeepTheStateExceptForARetweet) {
  answer("FavoriteTweet", jsonReply(kAlreadyDone, 403));
  answer("CreateRetweet", jsonReply(kAlreadyDone, 403));
  make();
  notifier("1")->initialize(makeTweet("1"));
  run(notifier("1")->favorite());
  EXPECT_TRUE(state("1")->favorited());
  EXPECT_TRUE(navigator->snackBars.empty());
  // The same status and body that left the like in place undo the retweet.
  run(notifier("1")->retweet());
  EXPECT_FALSE(state("1")->retweeted());
  // Counts the whole test, so the one message is the retweet's and the like added none.
  EXPECT_EQ(navigator->snackBars.size(), 1u);
}

TEST_F(TweetFixture, ABookmarkTheServiceDoesNotConfirmRevertsAndTellsTheUser) {
  // This answer is not scripted as an error; only the value differs from "Done". Success is
  // therefore read from the body, and the count goes 1, 2 and back to 1.
  answer("CreateBookmark", jsonReply(R"({"data":{"tweet_bookmark_put":"pending"}})"));
  make();
  notifier("1")->initialize(makeTweet("1"));
  run(notifier("1")->bookMark());
  EXPECT_FALSE(state("1")->bookMarked());
  EXPECT_EQ(state("1")->bookMarkCount(), 1);
  EXPECT_EQ(navigator->snackBars.size(), 1u);
}

TEST_F(TweetFixture, ActionsOnAnEmptyStateOrAtZeroCallNothingOrStayAtZero) {
  answer("UnfavoriteTweet", jsonReply(R"({"data":{"unfavorite_tweet":"Done"}})"));
  make();
  // Runs before initialize(), so there is no tweet to change; the task must still finish, without
  // sending a request.
  run(notifier("1")->favorite());
  EXPECT_FALSE(state("1").has_value());
  EXPECT_EQ(calls("FavoriteTweet"), 0u);

  LegacyTweetFields f = makeTweet("1").fields();
  f.favorited = true;
  // A set flag with a zero count: taking one away must stop at 0 instead of giving -1. The answer
  // is a success, so no rollback can hide a negative count.
  f.favoriteCount = 0;
  notifier("1")->initialize(LegacyTweetData(f));
  run(notifier("1")->unfavorite());
  EXPECT_FALSE(state("1")->favorited());
  EXPECT_EQ(state("1")->favoriteCount(), 0);
}

TEST(ActionPerformed, OnlyListedCodesInAnErrorsListOfTheAnswerCount) {
  using platform::http::HttpErrorKind;
  using platform::http::HttpException;
  // Wraps a body in the exception a refused request raises, as the exception_ptr that
  // actionPerformed() takes.
  auto withBody = [](const char* body) {
    platform::http::Response r;
    r.statusCode = 403;
    r.body = body;
    return std::make_exception_ptr(HttpException(HttpErrorKind::badResponse, "x", {}, r));
  };
  EXPECT_TRUE(actionPerformed(withBody(R"({"errors":[{"code":327}]})")));
  // The bare number in the list is skipped, and the search goes on to the object after it.
  EXPECT_TRUE(actionPerformed(withBody(R"({"errors":[1,{"code":144}]})")));
  // From here on nothing counts: a code given as a string, errors that is not a list, a code
  // outside the list, a body that does not parse, and another exception type. The last two must
  // give false, not throw.
  EXPECT_FALSE(actionPerformed(withBody(R"({"errors":[{"code":"139"}]})")));
  EXPECT_FALSE(actionPerformed(withBody(R"({"errors":{"code":139}})")));
  EXPECT_FALSE(actionPerformed(withBody(R"({"code":139})")));
  EXPECT_FALSE(actionPerformed(withBody("not json")));
  EXPECT_FALSE(actionPerformed(std::make_exception_ptr(std::runtime_error("x"))));
}

TEST_F(TweetFixture, TranslateSetsTheTranslationOrNothingWhenItFails) {
  server.reply("/translate_a/single", jsonReply(kTranslated));
  make();
  notifier("1")->initialize(makeTweet("1"));
  auto pending = notifier("1")->translate(QLocale("de"));
  EXPECT_TRUE(state("1")->isTranslating());
  run(std::move(pending));
  ASSERT_TRUE(state("1")->translation().has_value());
  EXPECT_TRUE(state("1")->translation()->isTranslated());
  EXPECT_FALSE(state("1")->isTranslating());

  server.reply("/translate_a/single", jsonReply("{}", 500));
  // The tweet still holds the first translation here, so the empty value below shows that a failed
  // retry clears the old one.
  run(notifier("1")->translate(QLocale("de")));
  EXPECT_FALSE(state("1")->translation().has_value());
  EXPECT_FALSE(state("1")->isTranslating());
  EXPECT_TRUE(navigator->snackBars.empty());
}

TEST_F(TweetFixture, OnlyATranslatableQuoteIsTranslatedForAnUntranslatableTweet) {
  server.reply("/translate_a/single", jsonReply(kTranslated));
  make();
  LegacyTweetFields f = makeTweet("1", "👍", "und").fields();
  f.quote = makeTweet("2", "hello");
  notifier("1")->initialize(LegacyTweetData(f));
  // The quote gets its own provider because its translation is looked for there, under id 2, and
  // not in the copy inside tweet 1.
  notifier("2")->initialize(makeTweet("2", "hello"));
  run(notifier("1")->translate(QLocale("de")));
  // The end of tweet 1's task is not taken as proof that the quote is done, so the quote's state
  // is waited for separately.
  platform::waitUntil([&] { return state("2")->translation().has_value(); });
  EXPECT_FALSE(state("1")->translation().has_value());
  EXPECT_FALSE(state("1")->isTranslating());
}

TEST_F(TweetFixture, DeleteTellsTheOutcomeAndRunsTheCallbackOnlyOnSuccess) {
  answer("DeleteTweet", jsonReply(R"({"data":{"delete_tweet":{"tweet_results":{}}}})"));
  make();
  notifier("1")->initialize(makeTweet("1"));
  int deleted = 0;
  run(notifier("1")->delete_([&] { ++deleted; }));
  EXPECT_EQ(deleted, 1);
  ASSERT_FALSE(navigator->snackBars.empty());
  EXPECT_EQ(navigator->snackBars.back().text, "tweet deleted");

  answer("DeleteTweet", jsonReply(kErrors, 403));
  run(notifier("1")->delete_([&] { ++deleted; }));
  // The counter is not reset between the two deletions, so 1 means the failed one did not run its
  // callback.
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(navigator->snackBars.back().text, "error deleting tweet");
  EXPECT_TRUE(state("1").has_value()) << "a deletion leaves the state as it is";
}

TEST_F(TweetFixture, TheProviderLivesThreeHundredSecondsThenUntilNobodyWatches) {
  make();
  const auto provider = tweetProvider("7");
  notifier("7")->initialize(makeTweet("7"));
  clock.advance(std::chrono::seconds(299));
  QCoreApplication::processEvents();
  EXPECT_TRUE(container->exists(*provider));
  // 299 + 2 = 301 s, so the two checks lie on either side of the 300 s limit.
  clock.advance(std::chrono::seconds(2));
  QCoreApplication::processEvents();
  EXPECT_FALSE(container->exists(*provider));

  // A watcher keeps it past the 300 s; it goes when the watcher does.
  auto watch = container->listen(*tweetProvider("8"), [](const auto&) {});
  clock.advance(std::chrono::seconds(400));
  QCoreApplication::processEvents();
  EXPECT_TRUE(container->exists(*tweetProvider("8")));
  // The clock is not moved again: the 300 s are already over, so closing the only watcher is
  // enough.
  watch.close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(container->exists(*tweetProvider("8")));
}

TEST_F(TweetFixture, ALateAnswerAfterTheNotifierIsGoneChangesNothing) {
  ScriptedReply slow = jsonReply(kErrors, 403);
  slow.delay = std::chrono::seconds(20);
  answer("FavoriteTweet", slow);
  make();
  auto n = notifier("1");
  n->initialize(makeTweet("1"));
  auto pending = n->favorite();
  // Must come before the delayed answer is released; on a live notifier this 403 would take the
  // like back and show a message.
  n->dispose();
  server.releaseDelays();
  run(std::move(pending));
  EXPECT_TRUE(navigator->snackBars.empty());
  EXPECT_TRUE(n->state()->favorited()) << "the disposed notifier keeps its last state";
}

TEST_F(TweetFixture, AChangeOfWhatEveryTweetWatchesBuildsItAnew) {
  using platform::state::ProviderContainer;
  struct Case {
    const char* name;
    std::function<void(ProviderContainer&)> change;
  };
  const Case cases[] = {
      {"the translate language",
       [](ProviderContainer& c) {
         c.read(translatePreferencesProvider.notifier())
             ->setTranslateLanguage(QStringLiteral("fr"));
       }},
      {"a new translate service",
       [](ProviderContainer& c) { c.invalidate(translateServiceProvider); }},
      {"a new message service", [](ProviderContainer& c) { c.invalidate(messageServiceProvider); }},
      {"the session ended", [](ProviderContainer& c) { c.drop(sessionScopeProvider); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    container = nullptr;
    make();
    auto watch = container->listen(*tweetProvider("1"), [](const auto&) {});
    const auto before = notifier("1");
    // Read but never listened to, so it stands for a tweet that is only kept alive, beside the
    // watched tweet 1.
    const auto other = notifier("2");
    c.change(*container);
    QCoreApplication::processEvents();
    EXPECT_FALSE(before->mounted());
    EXPECT_FALSE(other->mounted()) << "every tweet, watched or only kept";
    // Asking again builds a new notifier, so the handle taken before the change must differ from
    // it.
    EXPECT_NE(notifier("1"), before);
  }
}
