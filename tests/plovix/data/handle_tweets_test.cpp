// Post-processing of timeline pages: block lists, mute keywords, the active
// filter, promoted tweets and whole-page failure, run on a worker thread.

#include "plovix/api/twitter/handle_tweets.h"

#include "captured_log.h"
#include "platform/async/run_task.h"
#include "platform/logging/logger.h"
#include "tweet_json.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace plovix;
using namespace plovix_test;
using Items = QList<ketrion::TweetApiUtils::Ptr>;

namespace {

// Sends pages of made-up tweets through handleTweets and checks which ones come back, in what
// order, and what gets logged on the way. The helpers below build tweets as JSON and patch single
// parts of them; item() wraps each for the page, and run() waits for the task and reduces the
// result to ids. A Lines object has to exist before the call whose log it should hold, and its
// lines() leaves out entries that start with "fromV3". Tests that need the error value, the tweets
// themselves or a shared user table call the functions directly instead of run().
struct Lines {
  CapturedLog log;
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& l : log.snapshot())
      if (!l.starts_with("fromV3")) out.push_back(l);
    return out;
  }
};

// For a retweet originalId() is the id of the retweet and not of the tweet inside: retweet "12"
// around tweet "6" is listed as "12".
QList<QString> ids(const QList<LegacyTweetData>& tweets) {
  QList<QString> out;
  for (const auto& t : tweets) out.append(t.originalId());
  return out;
}

QList<QString> run(Items tweets, std::optional<TimelineFilter> filter = std::nullopt,
                   QList<QString> blocked = {}, QList<QString> keywords = {}) {
  // runTask waits for the task and passes its failure on as an exception, which
  // OneBadTweetFailsThePage relies on.
  return ids(platform::runTask(
      handleTweets(std::move(tweets), std::move(filter), std::move(blocked), std::move(keywords))));
}

// Tags and mentions go into the entities only and the text stays as it was, so a filter that
// matches such a tweet must have read the entities. Names are stored without their sign.
QJsonObject withTags(QJsonObject tweet, const QStringList& tags, const QStringList& mentions = {}) {
  auto entities = entitiesJson();
  QJsonArray t, m;
  for (const auto& tag : tags) t.append(QJsonObject{{"text", tag}});
  for (const auto& name : mentions) m.append(QJsonObject{{"screen_name", name}});
  entities["hashtags"] = t;
  entities["user_mentions"] = m;
  return withLegacy(tweet, "entities", entities);
}

QJsonObject withMedia(QJsonObject tweet, const QStringList& types) {
  QJsonArray media;
  for (const auto& type : types) media.append(mediaJson(type, type));
  return withLegacy(tweet, "extended_entities", QJsonObject{{"media", media}});
}

// The outer tweet gets its own id, the author `by` and a text that quotes the inner one, such as
// "RT @bob: hello". A wrong path into the inner JSON would not fail: Qt gives an empty string, and
// the text would start with "RT @: ".
QJsonObject retweet(const QString& id, const QJsonObject& by, const QJsonObject& inner) {
  return withLegacy(tweetJson(id,
                              "RT @" +
                                  inner["core"]
                                      .toObject()["user_results"]
                                      .toObject()["result"]
                                      .toObject()["legacy"]
                                      .toObject()["screen_name"]
                                      .toString() +
                                  ": " + inner["legacy"].toObject()["full_text"].toString(),
                              by),
                    "retweeted_status_result", itemResult(inner));
}

}  // namespace

TEST(HandleTweets, NoListsNoFilterDropsOnlyPromoted) {
  Lines lines;
  // The empty string is contained in every text, yet 1 and 3 stay: entries of "" and " " count as
  // no entry, and with none left neither step logs a line.
  auto got =
      run({item(tweetJson("1", "a")), item(tweetJson("2", "b"), true), item(tweetJson("3", "c"))},
          std::nullopt, {"", " "}, {"", " "});
  EXPECT_EQ(got, (QList<QString>{"1", "3"}));
  EXPECT_TRUE(lines.lines().empty());
}

TEST(HandleTweets, BlockListComparesTheDeliveredAuthor) {
  const auto alice = userJson("1", "alice"), bob = userJson("2", "bob");
  Lines lines;
  // The entry "node-1" stands for alice. Tweet 11 goes because she retweeted it, while 12 stays
  // although she wrote the tweet inside, since bob delivered it.
  auto got = run({item(tweetJson("10", "by alice", alice)),
                  item(retweet("11", alice, tweetJson("5", "by bob", bob))),
                  item(retweet("12", bob, tweetJson("6", "by alice", alice))),
                  item(tweetJson("13", "by bob", bob))},
                 std::nullopt, {"node-1", " ", "\t"});
  EXPECT_EQ(got, (QList<QString>{"12", "13"}));
  // The first count is of list entries and not of removed tweets: " " is skipped but the tab is
  // kept, which leaves 2 of 3.
  EXPECT_EQ(lines.lines(), (std::vector<std::string>{"remove black userId count: 2",
                                                     "remove black tweet before count: 4",
                                                     "remove black tweet after count: 2"}));
}

TEST(HandleTweets, MuteKeywordsAreUntrimmedCaseInsensitiveSubstrings) {
  Lines lines;
  Items page = {item(tweetJson("1", "I concatenate")), item(tweetJson("2", "a cat sat")),
                item(tweetJson("3", "Dogs")), item(tweetJson("4", "ΣΟΦΟΣ"))};
  EXPECT_EQ(run(page, std::nullopt, {}, {"Cat"}), (QList<QString>{"3", "4"}));
  // The count of 1 is the number of keywords; the tweets removed are the difference between the
  // other two, 4 - 2.
  EXPECT_EQ(lines.lines(), (std::vector<std::string>{"remove mute keyWord count: 1",
                                                     "remove mute keyWord before count: 4",
                                                     "remove mute keyWord after count: 2"}));
  // The setting "dog, cat" split at ",".
  EXPECT_EQ(run(page, std::nullopt, {}, {"dog", " cat"}), (QList<QString>{"1", "4"}));
  // Final sigma folds the same on both sides.
  EXPECT_EQ(run(page, std::nullopt, {}, {"σοφος"}), (QList<QString>{"1", "2", "3"}));
}

TEST(HandleTweets, MuteKeywordSeesTheRetweetsOwnText) {
  Lines lines;
  // Only the outer text, "RT @bob: hello", contains "@bob". The inner text is just "hello", so a
  // search of that alone would keep the tweet.
  auto rt = retweet("20", userJson("3", "carol"), tweetJson("7", "hello", userJson("2", "bob")));
  EXPECT_TRUE(run({item(rt)}, std::nullopt, {}, {"@bob"}).isEmpty());
}

TEST(HandleTweets, FilterCases) {
  Lines lines;
  auto plain = tweetJson("1", "plain");
  auto reply = withLegacy(tweetJson("2", "reply"), "in_reply_to_status_id_str", "1");
  auto quote = tweetJson("3", "quote");
  // A quoted tweet is attached beside "legacy", whereas retweet() puts the inner tweet inside it.
  quote["quoted_status_result"] = itemResult(tweetJson("9", "quoted"));
  auto rt = retweet("4", userJson("3", "carol"), tweetJson("8", "x"));
  // A quote is not a retweet for this switch, so 3 stays and only 4 is dropped.
  auto noRetweets = TimelineFilter::empty().copyWithExcludes({.retweets = true});
  EXPECT_EQ(run({item(plain), item(reply), item(quote), item(rt)}, noRetweets),
            (QList<QString>{"1", "2", "3"}));
  // The replies switch hides replies, and only them; an empty parent id is
  // no reply.
  auto noReplies = TimelineFilter::empty().copyWithExcludes({.replies = true});
  auto notAReply = withLegacy(tweetJson("5", "not a reply"), "in_reply_to_status_id_str", "");
  EXPECT_EQ(run({item(plain), item(reply), item(quote), item(rt), item(notAReply)}, noReplies),
            (QList<QString>{"1", "3", "4", "5"}));
  // Include switches that are off demand nothing, so an empty filter lets both tweets through.
  EXPECT_EQ(run({item(plain), item(reply)}, TimelineFilter::empty()), (QList<QString>{"1", "2"}));

  // An include switch that is on drops what does not match. Tweet 5 goes although it has a gif
  // after its photo, so a gif somewhere among the media is not enough.
  auto gifOnly = TimelineFilter::empty().copyWithIncludes({.gif = true});
  EXPECT_EQ(run({item(withMedia(tweetJson("5", "p"), {"photo", "animated_gif"})),
                 item(withMedia(tweetJson("6", "g"), {"animated_gif"})), item(plain)},
                gifOnly),
            QList<QString>{"6"});

  // The sign, plain or full width, and the case are ignored, but the whole tag must be equal:
  // "dogs" does not match "dogsofinstagram". One of the listed tags is enough, as 7 and 9 each
  // carry just one.
  auto tags =
      TimelineFilter::empty().copyWithIncludes({.hashtags = QList<QString>{"#Cats", "＃Dogs"}});
  EXPECT_EQ(run({item(withTags(tweetJson("7", "t"), {"CATS"})),
                 item(withTags(tweetJson("8", "t"), {"dogsofinstagram"})),
                 item(withTags(tweetJson("9", "t"), {"dogs"}))},
                tags),
            (QList<QString>{"7", "9"}));

  auto noAlice = TimelineFilter::empty().copyWithExcludes({.mentions = QList<QString>{"@Alice"}});
  EXPECT_EQ(run({item(withTags(tweetJson("10", "t"), {}, {"alice"})),
                 item(withTags(tweetJson("11", "t"), {}, {"bob"}))},
                noAlice),
            QList<QString>{"11"});

  // Both halves apply and an exclusion beats an inclusion: 13 has "hello" but also "world" and
  // goes, and 14 goes for lack of "hello".
  auto phrases = TimelineFilter::empty()
                     .copyWithIncludes({.phrases = QList<QString>{"Hello"}})
                     .copyWithExcludes({.phrases = QList<QString>{"WORLD"}});
  EXPECT_EQ(run({item(tweetJson("12", "hello there")), item(tweetJson("13", "hello world")),
                 item(tweetJson("14", "bye"))},
                phrases),
            QList<QString>{"12"});

  // Mentions are matched against the entities: 15 has no name in its text and is kept, while 16
  // has "@bob" in its text only and is dropped.
  auto mentions = TimelineFilter::empty().copyWithIncludes({.mentions = QList<QString>{"@Bob"}});
  EXPECT_EQ(run({item(withTags(tweetJson("15", "t"), {}, {"BOB"})), item(tweetJson("16", "@bob"))},
                mentions),
            QList<QString>{"15"});

  auto noTags = TimelineFilter::empty().copyWithExcludes({.hashtags = QList<QString>{"＃Spam"}});
  EXPECT_EQ(run({item(withTags(tweetJson("17", "t"), {"spam"})), item(plain)}, noTags),
            QList<QString>{"1"});
}

TEST(HandleTweets, PromotedDroppedWithAFilterToo) {
  Lines lines;
  // An empty filter removes nothing by itself, so it is the promoted flag that empties this page.
  EXPECT_TRUE(run({item(tweetJson("1", "ad"), true)}, TimelineFilter::empty()).isEmpty());
}

TEST(HandleTweets, OneBadTweetFailsThePage) {
  Lines lines;
  // The creation date is blanked, which makes the conversion of this one tweet fail.
  auto bad = withLegacy(tweetJson("2", "bad"), "created_at", "");
  Items page = {item(tweetJson("1", "good")), item(bad)};
  EXPECT_ANY_THROW(run(page));
  // The failure is a value until the caller asks for the tweets.
  auto future = startHandleTweets({page, std::nullopt, {}, {}});
  platform::waitUntil([&] { return future.isFinished(); });
  // result() does not throw here, because the future itself succeeded and the failure sits in
  // error. The good tweet is not handed back as part of a page; value() is what throws.
  const HandledTweets result = future.result();
  EXPECT_TRUE(result.error);
  EXPECT_TRUE(result.tweets.isEmpty());
  EXPECT_ANY_THROW(result.value());

  // An item without its tweet fails the filter step.
  EXPECT_ANY_THROW(run({ketrion::TweetApiUtils::create()}));
}

TEST(HandleTweets, ConvertsOffTheCallersThread) {
  Lines lines;
  std::thread::id seen;
  // The handler runs on the thread that logs, so it notes where the conversion works. This needs
  // at least one record to be logged during the run.
  auto subscription = platform::Logger::root().onRecord(
      [&](const platform::LogRecord&) { seen = std::this_thread::get_id(); });
  auto got = run({item(withMedia(tweetJson("1", "p"), {"photo"}))});
  subscription.cancel();
  EXPECT_EQ(got, QList<QString>{"1"});
  // A default thread id belongs to no thread. Without this check the next one would also pass if
  // nothing had been logged.
  EXPECT_TRUE(seen != std::thread::id());
  EXPECT_TRUE(seen != std::this_thread::get_id());
}

// The tweets of one author hold one user value: the author's own tweets,
// the tweets it retweets and quotes, over the pages of one timeline. A user
// whose fields changed since (a new name) is never merged into the kept one.
TEST(HandleTweets, TweetsOfOneAuthorShareTheUser) {
  Lines lines;
  const auto alice = userJson("1", "alice"), bob = userJson("2", "bob");
  auto quote = tweetJson("3", "quoting bob", alice);
  quote["quoted_status_result"] = itemResult(tweetJson("9", "quoted", bob));
  // The caller owns the table and gives it to both pages, which is how a user from the first page
  // is found again on the second.
  auto users = std::make_shared<SharedUsers>();
  const auto first = platform::runTask(
      handleTweets({item(tweetJson("1", "a", alice)), item(tweetJson("2", "b", bob)), item(quote),
                    item(retweet("4", bob, tweetJson("5", "c", alice)))},
                   std::nullopt, {}, {}, users));
  ASSERT_EQ(first.size(), 4);
  // One kept value: its id is the same object.
  const auto same = [](const UserData& a, const UserData& b) { return &a.id() == &b.id(); };
  EXPECT_TRUE(same(first[0].user(), first[2].user()));
  // For a retweet user() is the author of the inner tweet, here alice, and retweeter() is the one
  // who passed it on, here bob.
  EXPECT_TRUE(same(first[0].user(), first[3].user()));
  EXPECT_TRUE(same(first[1].user(), first[2].quote()->user()));
  EXPECT_TRUE(same(first[1].user(), *first[3].retweeter()));
  EXPECT_FALSE(same(first[0].user(), first[1].user()));
  // Six appearances, three of alice and three of bob, come down to two entries.
  EXPECT_EQ(users->size(), 2);

  // The next page: alice unchanged, bob renamed.
  auto renamed = bob;
  // Qt hands out JSON objects by value, so the nested object is taken out, changed and put back;
  // changing the copy alone would leave renamed as it was.
  auto legacy = renamed["legacy"].toObject();
  legacy["name"] = "Robert";
  renamed["legacy"] = legacy;
  const auto next = platform::runTask(
      handleTweets({item(tweetJson("6", "d", alice)), item(tweetJson("7", "e", renamed)),
                    item(tweetJson("8", "f", renamed))},
                   std::nullopt, {}, {}, users));
  ASSERT_EQ(next.size(), 3);
  EXPECT_TRUE(same(first[0].user(), next[0].user()));
  EXPECT_EQ(next[1].user().name(), "Robert");
  // The new name gets a value of its own, and tweets already handed out keep the old one.
  EXPECT_EQ(first[1].user().name(), "Name bob");
  EXPECT_TRUE(same(next[1].user(), next[2].user()));

  // Without a timeline's table the page still shares within itself.
  const auto alone = platform::runTask(handleTweets(
      {item(tweetJson("1", "a", alice)), item(tweetJson("2", "b", alice))}, std::nullopt, {}, {}));
  EXPECT_TRUE(same(alone[0].user(), alone[1].user()));
  // The value is new because no table links the two calls, yet it equals the kept one.
  EXPECT_FALSE(same(alone[0].user(), first[0].user()));
  EXPECT_EQ(alone[0].user(), first[0].user());
}
