#pragma once
// Hand-made timeline answers of tweets made by tweet_json.h: tweet entries
// (optionally answering a tweet) with a bottom cursor, the timeline around
// them and the conversation answer of a tweet's page.

#include "../../ketrion/timeline_json.h"
#include "tweet_json.h"

#include <string>
#include <vector>

namespace plovix_test {

// Tweet entries (optionally answering `parent`) and a bottom cursor.
inline std::string tweetEntries(const std::vector<std::string>& ids, const std::string& parent = "",
                                const std::string& bottom = "",
                                const std::string& promotedId = "") {
  std::vector<std::string> entries;
  for (const auto& id : ids) {
    const QString qid = QString::fromStdString(id);
    auto tweet = plovix_test::tweetJson(qid, "text " + qid, userJson("u" + qid, "user" + qid));
    if (!parent.empty())
      tweet = withLegacy(tweet, "in_reply_to_status_id_str", QString::fromStdString(parent));
    const std::string json = QJsonDocument(tweet).toJson(QJsonDocument::Compact).toStdString();
    const std::string promoted = id == promotedId ? R"({"advertiser_results":{}})" : "";
    entries.push_back(
        ketrion_test::entry("tweet-" + id, ketrion_test::itemContent(ketrion_test::timelineTweet(
                                               ketrion_test::result(json), promoted))));
  }
  if (!bottom.empty())
    entries.push_back(
        ketrion_test::entry("cursor-bottom", ketrion_test::cursorEntryContent("Bottom", bottom)));
  return ketrion_test::join(entries);
}

inline std::string timelineOf(const std::string& entries) {
  return R"({"instructions":[{"type":"TimelineAddEntries","entries":[)" + entries + "]}]}";
}

// The answer of the conversation operation.
inline std::string conversationOf(const std::string& entries) {
  return R"({"data":{"threaded_conversation_with_injections_v2":)" + timelineOf(entries) + "}}";
}

}  // namespace plovix_test
