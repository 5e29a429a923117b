/*
 * Holds the default query texts of the GraphQL reads. An operation's row gives its variables text
 * ready-made and names a feature set by letter; the features text is assembled on each request for
 * it by walking the flag table and picking that letter's column. Both lookups go by exact
 * operation name. Everything here is constant, so the functions share no mutable state and can be
 * called in any order.
 */
#include "ketrion/gen/get_defaults.h"

#include <utility>

namespace ketrion::gen {

namespace {

// One row per flag; column i is text "A" + i: 't' true, 'f' false, '-' absent.
constexpr std::pair<const char*, const char*> kFlags[] = {
    {"rweb_lists_timeline_redesign_enabled", "t---tttt"},
    {"responsive_web_graphql_exclude_directive_enabled", "tttttttt"},
    {"verified_phone_label_enabled", "ffffffff"},
    {"creator_subscriptions_tweet_preview_api_enabled", "t---tttt"},
    {"responsive_web_graphql_timeline_navigation_enabled", "tttttttt"},
    {"responsive_web_graphql_skip_user_profile_image_extensions_enabled", "ffffffff"},
    {"tweetypie_unmention_optimization_enabled", "ttt-tttt"},
    {"responsive_web_edit_tweet_api_enabled", "ttt-tttt"},
    {"graphql_is_translatable_rweb_tweet_is_translatable_enabled", "ttt-tttt"},
    {"view_counts_everywhere_api_enabled", "ttt-tttt"},
    {"longform_notetweets_consumption_enabled", "ttt-tttt"},
    {"responsive_web_twitter_article_tweet_consumption_enabled", "f---f---"},
    {"tweet_awards_web_tipping_enabled", "fff-ffff"},
    {"freedom_of_speech_not_reach_fetch_enabled", "tff-fttt"},
    {"standardized_nudges_misinfo", "ttt-tttt"},
    {"tweet_with_visibility_results_prefer_gql_limited_actions_policy_enabled", "tff-ftff"},
    {"longform_notetweets_rich_text_read_enabled", "ttt-tttt"},
    {"longform_notetweets_inline_media_enabled", "t---ttft"},
    {"responsive_web_media_download_video_enabled", "f---f---"},
    {"responsive_web_enhance_cards_enabled", "fff-ffff"},
    {"graphql_timeline_v2_bookmark_timeline", "-t------"},
    {"blue_business_profile_image_shape_enabled", "-tttt---"},
    {"vibe_api_enabled", "-tt-t---"},
    {"interactive_text_enabled", "-tt-t-t-"},
    {"responsive_web_text_conversations_enabled", "-ff-f-f-"},
};

// Ties an operation to its defaults. The name is also the last segment of the request path, and
// the letter is a column of kFlags.
struct Operation {
  std::string_view name;
  const char* variables;
  char features;
};

// Sets are shared: six operations use 'C', and both SearchTimeline and Followers use 'A', so
// editing a column of kFlags changes every operation that names it. An operation that needs
// different flags needs a different letter.
constexpr Operation kOperations[] = {
    {"SearchTimeline",
     R"({"rawQuery": "example", "count": 20, "querySource": "typed_query", "product": "Top"})",
     'A'},
    {"Bookmarks", R"({"count": 20, "includePromotedContent": true})", 'B'},
    {"UserTweets",
     R"({"userId": "44196397", "count": 40, "includePromotedContent": true, "withQuickPromoteEligibilityTweetFields": true, "withVoice": true, "withV2Timeline": true})",
     'C'},
    {"Likes",
     R"({"userId": "44196397", "count": 20, "includePromotedContent": false, "withClientEventToken": false, "withBirdwatchNotes": false, "withVoice": true, "withV2Timeline": true})",
     'C'},
    {"ListLatestTweetsTimeline", R"({"listId": "1539453138322673664", "count": 20})", 'C'},
    {"UserMedia",
     R"({"userId": "44196397", "count": 40, "includePromotedContent": false, "withClientEventToken": false, "withBirdwatchNotes": false, "withVoice": true, "withV2Timeline": true})",
     'C'},
    {"UserTweetsAndReplies",
     R"({"userId": "44196397", "count": 40, "includePromotedContent": true, "withCommunity": true, "withVoice": true, "withV2Timeline": true})",
     'C'},
    {"TweetDetail",
     R"({"focalTweetId": "1649191520250245121", "with_rux_injections": false, "includePromotedContent": true, "withCommunity": true, "withQuickPromoteEligibilityTweetFields": true, "withBirdwatchNotes": true, "withVoice": true, "withV2Timeline": true})",
     'E'},
    {"CombinedLists", R"({"userId": "44196397", "count": 20})", 'F'},
    {"ListsManagementPageTimeline", R"({"count": 100})", 'G'},
    {"UserByScreenName", R"({"screen_name": "example", "withSafetyModeUserFields": true})", 'D'},
    {"Following", R"({"userId": "44196397", "count": 20, "includePromotedContent": false})", 'C'},
    {"Followers", R"({"userId": "44196397", "count": 20, "includePromotedContent": false})", 'A'},
    {"ListMembers",
     R"({"listId": "1539453138322673664", "count": 20, "withSafetyModeUserFields": true})", 'H'},
};

// The pointer refers to the static table and stays valid for the whole run; it is null for an
// unknown name.
const Operation* find(std::string_view name) {
  for (auto& op : kOperations)
    if (op.name == name) return &op;
  return nullptr;
}

}  // namespace

// The letter must lie between 'A' and 'H', as every row has eight columns. For 'B', column 1, the
// first row holds '-' and is skipped, so the text starts
// {"responsive_web_graphql_exclude_directive_enabled": true, "verified_phone_label_enabled":
// false. Flags keep the order of the table.
std::string featuresText(char set) {
  const size_t column = static_cast<size_t>(set - 'A');
  std::string out = "{";
  for (auto& [flag, values] : kFlags) {
    char v = values[column];
    // Absent is not the same as false: the flag is left out of the text altogether. Set 'D' keeps
    // only five flags this way.
    if (v == '-') continue;
    // A length above 1 means a flag already follows the opening brace, so skipped rows leave no
    // stray comma.
    if (out.size() > 1) out += ", ";
    out += '"';
    out += flag;
    out += v == 't' ? "\": true" : "\": false";
  }
  return out + "}";
}

std::string defaultVariables(std::string_view operation) {
  auto* op = find(operation);
  return op ? op->variables : "";
}

// The text is built anew on each call, so callers own what they get.
std::string defaultFeatures(std::string_view operation) {
  auto* op = find(operation);
  return op ? featuresText(op->features) : "";
}

}  // namespace ketrion::gen
