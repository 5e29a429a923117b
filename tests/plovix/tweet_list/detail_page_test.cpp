// The detail page against a fake service answering with a captured
// conversation: the focal tweet, its replies, "show more" by the cursor,
// the answered tweet above a reply, the error view; a PNG render.

#include "list_fixture.h"
#include "plovix/components/tweet/widgets/tweet_card.h"
#include "plovix/components/tweet/widgets/tweet_detail_page.h"
#include "plovix/components/tweet/widgets/tweet_list.h"
#include "qel/widgets/load_more_listener.h"
#include "qel/widgets/segments.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace plovix;
using namespace plovix_test;

namespace {

constexpr const char* kFocal = "1649191520250245121";

// Today's answers carry a user's name, handle and creation time under
// "core" and its picture under "avatar", where the app's conversion reads
// them under "legacy"; the answer is given the older shape in memory.
QJsonValue withUserLegacy(const QJsonValue& value) {
  if (value.isArray()) {
    QJsonArray out;
    for (const auto& v : value.toArray()) out.append(withUserLegacy(v));
    return out;
  }
  if (!value.isObject()) return value;
  QJsonObject o = value.toObject();
  for (auto it = o.begin(); it != o.end(); ++it) it.value() = withUserLegacy(it.value());
  if (o.value("__typename") == "User" && !o.contains("legacy") && o.value("core").isObject()) {
    const QJsonObject core = o.value("core").toObject();
    o["legacy"] =
        QJsonObject{{"created_at", core.value("created_at")},
                    {"name", core.value("name")},
                    {"screen_name", core.value("screen_name")},
                    {"profile_image_url_https", o.value("avatar").toObject().value("image_url")},
                    {"entities", QJsonObject{}}};
  }
  return o;
}

std::optional<std::string> captured(const char* name) {
  std::ifstream in(std::filesystem::path(PLOVIX_FIXTURES_DIR) / name, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(s.str()));
  return QJsonDocument(withUserLegacy(doc.object()).toObject())
      .toJson(QJsonDocument::Compact)
      .toStdString();
}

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
  const auto answer = captured("raw_tweet_details.json");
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
  for (const auto& r : replies) EXPECT_NE(r.id(), kFocal);
  EXPECT_EQ(content->list()->itemCount(), replies.size());
  EXPECT_LT(content->list()->builtCount(), replies.size());
  save("detail_page");

  // "Show more": the next page is asked for with the bottom cursor.
  ASSERT_TRUE(content->loadMore()->listening());
  const size_t before = details().size();
  clock.advance(std::chrono::seconds(2));
  content->loadMore()->onScrollMetrics(0, 800);
  waitFor([&] {
    return details().size() > before && content->list()->tweets().size() > replies.size();
  });
  const QString cursor = QUrlQuery(QUrl(QString::fromStdString(details().back().target)).query())
                             .queryItemValue("variables", QUrl::FullyDecoded);
  EXPECT_TRUE(cursor.contains("\"cursor\"")) << cursor.toStdString();
  // The same cursor came back: nothing more to load.
  waitFor([&] { return !content->loadMore()->listening(); });
}

TEST_F(DetailPage, AReplyOpenedFromItsParentShowsTheParentAbove) {
  answer("TweetDetail",
         timelineReply(
             R"({"data":{"threaded_conversation_with_injections_v2":{"instructions":[]}}})"));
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
  answer("TweetDetail",
         timelineReply(
             R"({"data":{"threaded_conversation_with_injections_v2":{"instructions":[]}}})"));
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
