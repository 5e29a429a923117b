/*
 * Builds the parts of requests that vary, without sending anything: JSON variables for operations,
 * key and value pairs for forms and queries, and the upload paths. mergeVariables starts from
 * stored values, while createTweetVariables starts from nothing. Pairs keep the order in which
 * they are appended and are meant for encodeQuery; the upload paths carry their query already
 * written out and do not pass through it.
 */
#include "ketrion/api/request_shapes.h"

#include "ketrion/util/errors.h"
#include "platform/http/body.h"

namespace ketrion {

namespace kg = ketrion_generated;

// The platform's encoder takes Qt text. Both conversions use UTF-8, so non-ASCII keys and values
// reach it intact.
std::string encodeQuery(const Pairs& pairs) {
  platform::http::QueryParameters query;
  for (auto& [k, v] : pairs) query.append({QString::fromStdString(k), QString::fromStdString(v)});
  return platform::http::encodeQuery(query).toStdString();
}

// Lays the caller's values over the stored ones. A known key keeps its place and a new one goes to
// the end: stored {count: 20, cursor: null} with caller {cursor: "x", id: "7"} gives {count: 20,
// cursor: "x", id: "7"}. An object value is exchanged whole, not merged inside. If the caller
// names a key twice, the later value wins.
kg::JsonValue mergeVariables(const kg::JsonValue* stored, const kg::JsonValue::Object& caller) {
  if (!stored || stored->kind() != kg::JsonValue::Kind::Object)
    throw TypeError("the operation's stored variables are not a JSON object");
  // A copy, so that one request's values do not get into the stored entry.
  kg::JsonValue::Object out = stored->members();
  for (auto& [key, value] : caller) {
    bool replaced = false;
    for (auto& m : out) {
      if (m.first == key) {
        m.second = value;
        replaced = true;
        break;
      }
    }
    if (!replaced) out.emplace_back(key, value);
  }
  return kg::JsonValue::object(std::move(out));
}

// The text, the annotation list and dark_request are in every result, even when the text is empty.
// The other arguments add their key only when they are not empty: text "hi" with reply id "12"
// gives those three and "reply", but no "attachment_url" or "media".
kg::JsonValue createTweetVariables(std::string_view attachmentUrl, std::string_view replyToId,
                                   const std::vector<std::string>& mediaIds,
                                   std::string_view text) {
  kg::JsonValue::Object v;
  v.emplace_back("tweet_text", text);
  if (!attachmentUrl.empty()) v.emplace_back("attachment_url", attachmentUrl);
  v.emplace_back("semantic_annotation_ids", kg::JsonValue::array({}));
  v.emplace_back("dark_request", false);
  if (!replyToId.empty()) {
    v.emplace_back("reply",
                   kg::JsonValue::object({{"in_reply_to_tweet_id", replyToId},
                                          {"exclude_reply_user_ids", kg::JsonValue::array({})}}));
  }
  // Each id becomes its own entity, in the caller's order and with nobody tagged.
  if (!mediaIds.empty()) {
    kg::JsonValue::Array entities;
    for (auto& id : mediaIds)
      entities.push_back(
          kg::JsonValue::object({{"media_id", id}, {"tagged_users", kg::JsonValue::array({})}}));
    v.emplace_back("media", kg::JsonValue::object(
                                {{"media_entities", kg::JsonValue::array(std::move(entities))},
                                 {"possibly_sensitive", false}}));
  }
  return kg::JsonValue::object(std::move(v));
}

// The fixed flags come first and user_id, the one value that varies, last. The same thirteen names
// open restCommon(), but in another order, so sharing one list would reorder one of the two
// requests.
Pairs friendshipsForm(std::string_view userId) {
  Pairs out;
  for (auto* k : {"include_blocked_by", "include_blocking", "include_can_dm",
                  "include_can_media_tag", "include_ext_has_nft_avatar",
                  "include_ext_is_blue_verified", "include_ext_profile_image_shape",
                  "include_ext_verified_type", "include_followed_by", "include_mute_edge",
                  "include_profile_interstitial_type", "include_want_retweets", "skip_status"})
    out.emplace_back(k, "1");
  out.emplace_back("user_id", userId);
  return out;
}

namespace {
// The start that mentionsQuery and guideQuery share. Some flags are written "1" and others "true",
// hence the separate loops; a new flag belongs in the loop with its spelling. Each call returns a
// fresh list that the caller may append to.
Pairs restCommon() {
  Pairs out;
  for (auto* k :
       {"include_profile_interstitial_type", "include_blocking", "include_blocked_by",
        "include_followed_by", "include_want_retweets", "include_mute_edge", "include_can_dm",
        "include_can_media_tag", "include_ext_has_nft_avatar", "include_ext_is_blue_verified",
        "include_ext_verified_type", "include_ext_profile_image_shape", "skip_status"})
    out.emplace_back(k, "1");
  out.emplace_back("cards_platform", "Web-12");
  out.emplace_back("include_cards", "1");
  for (auto* k :
       {"include_ext_alt_text", "include_ext_limited_action_results", "include_quote_count"})
    out.emplace_back(k, "true");
  out.emplace_back("include_reply_count", "1");
  out.emplace_back("tweet_mode", "extended");
  for (auto* k :
       {"include_ext_views", "include_entities", "include_user_entities", "include_ext_media_color",
        "include_ext_media_availability", "include_ext_sensitive_media_warning",
        "include_ext_trusted_friends_metadata", "send_error_codes", "simple_quoted_tweet"})
    out.emplace_back(k, "true");
  out.emplace_back("count", "20");
  return out;
}
// The literals join into one value, so the commas that end the first two lines are needed to keep
// the names apart.
constexpr const char* kExt =
    "mediaStats,highlightedLabel,hasNftAvatar,voiceInfo,birdwatchPivot,superFollowMetadata,"
    "unmentionInfo,editControl";
}  // namespace

Pairs mentionsQuery() {
  auto out = restCommon();
  out.emplace_back("cursor", "");
  out.emplace_back("ext", kExt);
  return out;
}

// Has the same start and the same closing ext as mentionsQuery(); only the pairs between them
// differ.
Pairs guideQuery() {
  auto out = restCommon();
  out.emplace_back("requestContext", "launch");
  out.emplace_back("candidate_source", "trends");
  out.emplace_back("include_page_configuration", "false");
  out.emplace_back("entity_tokens", "false");
  out.emplace_back("ext", kExt);
  return out;
}

// The texts go in exactly as given: 1200 bytes, "image/png" and "tweet_image" end the path with
// total_bytes=1200&media_type=image/png&media_category=tweet_image.
std::string uploadInitPath(int64_t totalBytes, std::string_view mediaType,
                           std::string_view mediaCategory) {
  return "/i/media/upload.json?command=INIT&total_bytes=" + std::to_string(totalBytes) +
         "&media_type=" + std::string(mediaType) + "&media_category=" + std::string(mediaCategory);
}

// The three upload steps share one path and differ by `command`. The index is written as passed;
// nothing here counts the chunks.
std::string uploadAppendPath(std::string_view mediaId, int64_t segmentIndex) {
  return "/i/media/upload.json?command=APPEND&media_id=" + std::string(mediaId) +
         "&segment_index=" + std::to_string(segmentIndex);
}

std::string uploadFinalizePath(std::string_view mediaId) {
  return "/i/media/upload.json?command=FINALIZE&media_id=" + std::string(mediaId) +
         "&allow_async=true";
}

}  // namespace ketrion
