// The replies of a tweet against the fake service: direct replies only,
// the paging lock, pages without direct replies or without tweets, a
// failed further page, mute keywords and late pages.

#include "plovix/components/replies/replies_provider.h"
#include "service_fixture.h"

namespace plovix_test {
namespace {

using plovix::RepliesState;
using RKind = plovix::RepliesState::Kind;

struct Replies : ServiceFixture {
  plovix::LegacyTweetData focal =
      plovix::LegacyTweetData::fromV3(*readTweet(plovix_test::tweetJson("100", "focal")));

  std::shared_ptr<plovix::RepliesNotifier> open() {
    hold = container->listen(*plovix::repliesProvider(focal), [](const RepliesState&) {});
    return container->read(plovix::repliesProvider(focal)->notifier());
  }
  static std::vector<QString> ids(const RepliesState& s) {
    std::vector<QString> out;
    for (const auto& t : s.replies()) out.push_back(t.id());
    return out;
  }
  void settle(const plovix::RepliesNotifier& n) {
    waitFor([&] { return !n.state().is(RKind::loading) && !n.state().is(RKind::loadingMore); });
  }
};

TEST_F(Replies, PagesThroughDirectRepliesOnly) {
  // The focal tweet, a direct reply, an answer to that reply and a promoted reply.
  answers["TweetDetail"][""] =
      conversationOf(tweetEntries({"100"}) + "," + tweetEntries({"101", "103"}, "100", "", "103") +
                     "," + tweetEntries({"102"}, "101", "c1"));
  // Tweets, but no direct reply: the old replies stay, the cursor moves on.
  answers["TweetDetail"]["c1"] = conversationOf(tweetEntries({"104"}, "101", "c2"));
  // No tweet at all.
  answers["TweetDetail"]["c2"] = conversationOf(tweetEntries({}, "", "c3"));

  auto replies = open();
  settle(*replies);
  ASSERT_TRUE(replies->state().is(RKind::data)) << replies->state().toString().toStdString();
  EXPECT_EQ(ids(replies->state()), std::vector<QString>{"101"});
  EXPECT_EQ(replies->state().cursor(), "c1");
  EXPECT_EQ(replies->state().tweetId(), "100");
  EXPECT_TRUE(replies->state().canLoadMore());

  // Two calls within a second fetch one page.
  replies->loadMore();
  replies->loadMore();
  settle(*replies);
  EXPECT_EQ(sent("TweetDetail").size(), 2u);
  EXPECT_EQ(cursorOf(sent("TweetDetail").back()), "c1");
  ASSERT_TRUE(replies->state().is(RKind::data));
  EXPECT_EQ(ids(replies->state()), std::vector<QString>{"101"});
  EXPECT_EQ(replies->state().cursor(), "c2");

  replies->loadMore();  // still within the second: ignored
  EXPECT_EQ(sent("TweetDetail").size(), 2u);
  clock.advance(std::chrono::seconds(1));
  replies->loadMore();
  settle(*replies);
  EXPECT_EQ(sent("TweetDetail").size(), 3u);
  // A page without tweets ends the paging; the replies read so far stay.
  ASSERT_TRUE(replies->state().is(RKind::data)) << replies->state().toString().toStdString();
  EXPECT_EQ(ids(replies->state()), std::vector<QString>{"101"});
  EXPECT_FALSE(replies->state().canLoadMore());
}

TEST_F(Replies, AFailedFurtherPageKeepsTheRepliesAndItsRetryAsksTheSameCursor) {
  answers["TweetDetail"][""] =
      conversationOf(tweetEntries({"100"}) + "," + tweetEntries({"101"}, "100", "c1"));
  auto replies = open();
  settle(*replies);
  clock.advance(std::chrono::seconds(1));
  replies->loadMore();  // "c1" is not answered: the request fails
  settle(*replies);
  ASSERT_TRUE(replies->state().is(RKind::data)) << replies->state().toString().toStdString();
  EXPECT_EQ(ids(replies->state()), std::vector<QString>{"101"});
  EXPECT_TRUE(replies->state().moreFailed());
  EXPECT_FALSE(replies->state().canLoadMore());

  answers["TweetDetail"]["c1"] = conversationOf(tweetEntries({"102"}, "100"));
  replies->retryMore();  // within the second: a tap is not held back
  settle(*replies);
  EXPECT_EQ(cursorOf(sent("TweetDetail").back()), "c1");
  EXPECT_EQ(ids(replies->state()), (std::vector<QString>{"101", "102"}));
  EXPECT_FALSE(replies->state().moreFailed());
}

// A conversation without a bottom cursor pages on by its "show more threads"
// item; the focal author's own thread under the tweet is kept, in order.
TEST_F(Replies, ShowMoreThreadsCursorPagesOnAndTheAuthorsThreadStaysWhole) {
  const auto alice = userJson("1", "alice"), bob = userJson("2", "bob");
  auto reply = [](const char* id, const char* parent, const QJsonObject& author) {
    const auto tweet = withLegacy(tweetJson(id, QStringLiteral("text ") + id, author),
                                  "in_reply_to_status_id_str", QString::fromLatin1(parent));
    return ketrion_test::timelineTweet(
        ketrion_test::result(QJsonDocument(tweet).toJson(QJsonDocument::Compact).toStdString()));
  };
  using ketrion_test::entry;
  using ketrion_test::moduleContent;
  const std::string own =
      entry("conversationthread-101",
            moduleContent({reply("101", "100", alice), reply("102", "101", alice),
                           reply("103", "102", bob), reply("104", "103", alice)}));
  const std::string other =
      entry("conversationthread-110",
            moduleContent({reply("110", "100", bob), reply("111", "110", alice)}));
  const std::string more =
      entry("cursor-showmorethreads-1",
            ketrion_test::itemContent(ketrion_test::cursorContent("ShowMoreThreads", "s1")));
  answers["TweetDetail"][""] =
      conversationOf(tweetEntries({"100"}) + "," + own + "," + other + "," + more);
  answers["TweetDetail"]["s1"] = conversationOf(tweetEntries({"120"}, "100"));

  auto replies = open();
  settle(*replies);
  ASSERT_TRUE(replies->state().is(RKind::data)) << replies->state().toString().toStdString();
  EXPECT_EQ(ids(replies->state()), (std::vector<QString>{"101", "102", "110"}));
  EXPECT_EQ(replies->state().cursor(), "s1");
  replies->loadMore();
  settle(*replies);
  EXPECT_EQ(cursorOf(sent("TweetDetail").back()), "s1");
  EXPECT_EQ(ids(replies->state()), (std::vector<QString>{"101", "102", "110", "120"}));
  EXPECT_FALSE(replies->state().canLoadMore());
}

TEST_F(Replies, AFirstPageWithoutTweetsIsAnErrorAndWithoutRepliesNoData) {
  struct Case {
    std::string body;
    RKind kind;
  };
  const std::vector<Case> cases{
      {conversationOf(tweetEntries({}, "", "c1")), RKind::error},
      {conversationOf(tweetEntries({"100"}, "", "c1")), RKind::noData},
      {R"({"errors":[{"message":"x"}]})", RKind::error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    answers["TweetDetail"][""] = c.body;
    auto replies = open();
    replies->load();
    settle(*replies);
    EXPECT_EQ(replies->state().kind(), c.kind) << replies->state().toString().toStdString();
    EXPECT_FALSE(replies->state().canLoadMore());
  }
}

TEST_F(Replies, MuteKeywordsMatchInAnyCaseAndBlanksMuteNothing) {
  auto body =
      conversationOf(tweetEntries({"100"}) + "," + tweetEntries({"101", "102"}, "100", "c1"));
  // The second reply's text, made to hold the keyword.
  const std::string needle = R"("full_text":"text 102")";
  body.replace(body.find(needle), needle.size(), R"("full_text":"Say HELLO")");
  answers["TweetDetail"][""] = body;
  struct Case {
    QString keywords;
    std::vector<QString> expected;
  };
  const std::vector<Case> cases{
      {"hello", {"101"}},
      {",", {"101", "102"}},
      {" ", {"101", "102"}},
      {"zz,,Hello", {"101"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keywords.toStdString());
    store->setString("mute_keywords", c.keywords);
    auto replies = open();
    replies->load();
    settle(*replies);
    EXPECT_EQ(ids(replies->state()), c.expected);
  }
}

TEST_F(Replies, RepliesOfBlockListedAuthorsGoWithAToast) {
  // Authors "u101" and "u102" are on an open list, "u103" only on a closed one.
  auto subscribe = [this](const QString& listId, plovix::BlackUserListStatueEnum status,
                          const QStringList& users) {
    plovix::BlackUserList list;
    list.listId = listId;
    list.status = status;
    database->writeTxn([&] {
      database->blackUserLists().put(list);
      for (const auto& id : users) {
        plovix::BlackUser user;
        user.listId = listId;
        user.userId = id;
        database->blackUsers().put(user);
      }
    });
  };
  subscribe("L1", plovix::BlackUserListStatueEnum::open, {"u101", "u102"});
  subscribe("L2", plovix::BlackUserListStatueEnum::close, {"u103"});
  answers["TweetDetail"][""] = conversationOf(tweetEntries({"100"}) + "," +
                                              tweetEntries({"101", "102", "103"}, "100", "c1"));
  auto replies = open();
  settle(*replies);
  EXPECT_EQ(ids(replies->state()), std::vector<QString>{"103"});
  EXPECT_EQ(toasts->shown, std::vector<QString>{"remove 2 tweets by block"});

  subscribe("L3", plovix::BlackUserListStatueEnum::open, {"u103"});
  toasts->shown.clear();
  replies->load();
  settle(*replies);
  EXPECT_TRUE(replies->state().is(RKind::noData));
  EXPECT_EQ(toasts->shown, std::vector<QString>{"remove 3 tweets by block"});
}

TEST_F(Replies, APageArrivingAfterDisposeOrANewerLoadIsDropped) {
  answers["TweetDetail"][""] =
      conversationOf(tweetEntries({"100"}) + "," + tweetEntries({"101"}, "100", "c1"));
  auto replies = open();
  // Disposed while the first page is on its way.
  hold.close();
  waitFor([&] { return !replies->mounted(); });
  // A second tweet's replies, asked after it, come back after it.
  auto other = plovix::LegacyTweetData::fromV3(*readTweet(plovix_test::tweetJson("200", "other")));
  auto keep = container->listen(*plovix::repliesProvider(other), [](const RepliesState&) {});
  auto second = container->read(plovix::repliesProvider(other)->notifier());
  settle(*second);
  waitFor([&] { return sent("TweetDetail").size() == 2; });
  EXPECT_TRUE(replies->state().is(RKind::loading));
  EXPECT_TRUE(second->state().is(RKind::noData));
}

}  // namespace
}  // namespace plovix_test
