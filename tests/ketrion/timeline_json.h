/*
 * Builds answers from the inside out by joining strings: a tweet or user goes into a timeline
 * item, that into itemContent or moduleContent, then into entry, an instruction such as
 * addEntries, and at last timeline. Nothing is escaped or checked, so ids and cursor values must
 * be free of quotes, and arguments that stand for JSON must be complete values.
 */
#pragma once

// Hand-made service answers: small JSON builders for tweets, entries,
// modules and instructions.

#include <string>
#include <vector>

namespace ketrion_test {

// No parts give an empty string, so the callers' brackets around it still form a valid empty
// array.
inline std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
  return out;
}

inline std::string userJson(const std::string& id) {
  return R"({"__typename":"User","id":"VXNlcjo)" + id + R"(","rest_id":")" + id +
         R"(","legacy":{"entities":{},"id_str":")" + id + R"(","screen_name":"user)" + id +
         R"("}})";
}

// A tweet; `legacyExtra` and `extra` are appended inside "legacy" and the tweet.
inline std::string tweetJson(const std::string& id, const std::string& legacyExtra = "",
                             const std::string& extra = "") {
  // The author's id is "u" plus the tweet's id, here and in "user_id_str": tweet "1" is by "u1",
  // whose screen name is "useru1". Both extras follow a last member, so each must start with a
  // comma.
  return R"({"__typename":"Tweet","rest_id":")" + id + R"(","core":{"user_results":{"result":)" +
         userJson("u" + id) +
         R"(}},"edit_control":{},"views":{},"legacy":{"conversation_id_str":")" + id +
         R"(","created_at":"Wed Oct 10 20:19:24 +0000 2018","display_text_range":[],)"
         R"("entities":{"hashtags":[],"symbols":[],"urls":[],"user_mentions":[]},"favorite_count":1,)"
         R"("favorited":false,"full_text":"text )" +
         id + R"(","id_str":")" + id +
         R"(","is_quote_status":false,"lang":"en","quote_count":0,"reply_count":0,"retweet_count":0,)"
         R"("retweeted":false,"user_id_str":"u)" +
         id + "\"" + legacyExtra + "}" + extra + "}";
}

inline std::string result(const std::string& tweet) { return R"({"result":)" + tweet + "}"; }
// Already wrapped in "result", as withVisibility is too, so it goes straight into timelineTweet
// and not through result().
inline std::string tombstone() { return R"({"result":{"__typename":"TweetTombstone"}})"; }
inline std::string withVisibility(const std::string& tweet) {
  return R"({"result":{"__typename":"TweetWithVisibilityResults","tweet":)" + tweet + "}}";
}

// An empty `promoted` leaves the key out, since a key without a value would break the JSON.
inline std::string timelineTweet(const std::string& itemResult, const std::string& promoted = "") {
  return R"({"__typename":"TimelineTweet","itemType":"TimelineTweet","tweetDisplayType":"Tweet",)"
         R"("tweet_results":)" +
         itemResult + (promoted.empty() ? "" : R"(,"promotedMetadata":)" + promoted) + "}";
}
inline std::string timelineUser(const std::string& id) {
  return R"({"__typename":"TimelineUser","itemType":"TimelineUser","userDisplayType":"User",)"
         R"("user_results":{"result":)" +
         userJson(id) + "}}";
}
inline std::string timelineList(const std::string& id) {
  return R"({"__typename":"TimelineTwitterList","itemType":"TimelineTwitterList","displayType":"List",)"
         R"("list":{"id_str":")" +
         id + R"("}})";
}
// For a cursor inside an item or module, marked by "itemType"; cursorEntryContent makes one that
// is itself an entry's content, marked by "entryType".
inline std::string cursorContent(const std::string& type, const std::string& value) {
  return R"({"__typename":"TimelineTimelineCursor","itemType":"TimelineTimelineCursor","cursorType":")" +
         type + R"(","value":")" + value + "\"}";
}

inline std::string itemContent(const std::string& content) {
  return R"({"__typename":"TimelineTimelineItem","entryType":"TimelineTimelineItem","itemContent":)" +
         content + "}";
}
inline std::string cursorEntryContent(const std::string& type, const std::string& value) {
  return R"({"__typename":"TimelineTimelineCursor","entryType":"TimelineTimelineCursor","cursorType":")" +
         type + R"(","value":")" + value + "\"}";
}
// Items are named by position, "m-0", "m-1" and so on, so two modules in one answer share item
// ids.
inline std::string moduleContent(const std::vector<std::string>& itemContents) {
  std::vector<std::string> items;
  for (size_t i = 0; i < itemContents.size(); ++i)
    items.push_back(R"({"entryId":"m-)" + std::to_string(i) + R"(","item":{"itemContent":)" +
                    itemContents[i] + "}}");
  return R"({"__typename":"TimelineTimelineModule","entryType":"TimelineTimelineModule",)"
         R"("displayType":"VerticalConversation","clientEventInfo":{},"items":[)" +
         join(items) + "]}";
}

// The sort index is the same for every entry, so only their position in the list tells their
// order.
inline std::string entry(const std::string& id, const std::string& content) {
  return R"({"entryId":")" + id + R"(","sortIndex":"1","content":)" + content + "}";
}
inline std::string addEntries(const std::vector<std::string>& entries) {
  return R"({"type":"TimelineAddEntries","entries":[)" + join(entries) + "]}";
}
// The id to replace is fixed at "x", whatever id the new entry has.
inline std::string replaceEntry(const std::string& e) {
  return R"({"type":"TimelineReplaceEntry","entry_id_to_replace":"x","entry":)" + e + "}";
}
inline std::string pinEntry(const std::string& e) {
  return R"({"type":"TimelinePinEntry","entry":)" + e + "}";
}
inline std::string clearCache() { return R"({"type":"TimelineClearCache"})"; }
inline std::string terminate() {
  return R"({"type":"TimelineTerminateTimeline","direction":"Top"})";
}

inline std::string timeline(const std::vector<std::string>& instructions) {
  return R"({"instructions":[)" + join(instructions) + "]}";
}

}  // namespace ketrion_test
