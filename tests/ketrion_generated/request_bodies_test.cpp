// Golden bytes of the request bodies, built the way the web API client builds them.

#include "ketrion_generated/models.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "ketrion_generated/runtime/serializers.h"

#include <gtest/gtest.h>

using namespace ketrion_generated;

namespace {

// The expected text of `features` in both home requests. The helpers below never set that field,
// so this pins the presets of the record: a changed, added or dropped flag breaks both home tests.
// The keys stand in the order in which the serializer writes them.
const std::string kHomeFeatures =
    R"({"blue_business_profile_image_shape_enabled":true,"freedom_of_speech_not_reach_fetch_enabled":false,)"
    R"("graphql_is_translatable_rweb_tweet_is_translatable_enabled":true,"interactive_text_enabled":true,)"
    R"("longform_notetweets_consumption_enabled":true,"longform_notetweets_rich_text_read_enabled":true,)"
    R"("responsive_web_edit_tweet_api_enabled":true,"responsive_web_enhance_cards_enabled":false,)"
    R"("responsive_web_graphql_exclude_directive_enabled":true,)"
    R"("responsive_web_graphql_skip_user_profile_image_extensions_enabled":false,)"
    R"("responsive_web_graphql_timeline_navigation_enabled":true,"responsive_web_text_conversations_enabled":false,)"
    R"("standardized_nudges_misinfo":true,"tweet_awards_web_tipping_enabled":false,)"
    R"("tweet_with_visibility_results_prefer_gql_limited_actions_policy_enabled":false,)"
    R"("tweetypie_unmention_optimization_enabled":true,"verified_phone_label_enabled":false,)"
    R"("vibe_api_enabled":true,"view_counts_everywhere_api_enabled":true})";

// Not interchangeable with the home flags. Of the keys found in both texts,
// `freedom_of_speech_not_reach_fetch_enabled` and
// `tweet_with_visibility_results_prefer_gql_limited_actions_policy_enabled` are true here and
// false there, and each text also has keys that the other lacks.
const std::string kCreateTweetFeatures =
    R"({"freedom_of_speech_not_reach_fetch_enabled":true,)"
    R"("graphql_is_translatable_rweb_tweet_is_translatable_enabled":true,)"
    R"("longform_notetweets_consumption_enabled":true,"longform_notetweets_inline_media_enabled":true,)"
    R"("longform_notetweets_rich_text_read_enabled":true,"responsive_web_edit_tweet_api_enabled":true,)"
    R"("responsive_web_enhance_cards_enabled":false,"responsive_web_graphql_exclude_directive_enabled":true,)"
    R"("responsive_web_graphql_skip_user_profile_image_extensions_enabled":false,)"
    R"("responsive_web_graphql_timeline_navigation_enabled":true,)"
    R"("responsive_web_media_download_video_enabled":false,)"
    R"("responsive_web_twitter_article_tweet_consumption_enabled":false,"standardized_nudges_misinfo":true,)"
    R"("tweet_awards_web_tipping_enabled":false,)"
    R"("tweet_with_visibility_results_prefer_gql_limited_actions_policy_enabled":true,)"
    R"("tweetypie_unmention_optimization_enabled":true,"verified_phone_label_enabled":false,)"
    R"("view_counts_everywhere_api_enabled":true})";

// As the client's postHomeTimeline does: only `variables`, from a record
// made with the seen ids and the cursor.
std::shared_ptr<const PostHomeTimelineRequest> homeTimeline(
    const std::string& cursor, std::shared_ptr<ListBuilder<std::string>> seen) {
  // The callback gets a builder and changes two fields; the others keep their presets, which is
  // where `count` 20 and `requestContext` "launch" in the expected body come from. The record is
  // finished when create returns, so the ids must be in `seen` before this function is called.
  auto vars =
      PostHomeTimelineRequestVariables::create([&](PostHomeTimelineRequestVariablesBuilder& v) {
        v.seenTweetIds(seen);
        // Must be set for the first page too, with an empty string: the preset is a non-empty
        // sample cursor, which would otherwise go out in the body.
        v.cursor(cursor);
      });
  return PostHomeTimelineRequest::create([&](PostHomeTimelineRequestBuilder& b) {
    // The request builder takes a nested builder for `variables`, not a finished record, so the
    // record is turned back into a builder and wrapped in a shared_ptr.
    b.variables(std::make_shared<PostHomeTimelineRequestVariablesBuilder>(vars->toBuilder()));
  });
}

// Unlike homeTimeline it takes no seen ids, so the body carries the preset empty list. Its
// variables record also writes no `withCommunity`.
std::shared_ptr<const PostHomeLatestTimelineRequest> homeLatestTimeline(const std::string& cursor) {
  auto vars = PostHomeLatestTimelineRequestVariables::create(
      [&](PostHomeLatestTimelineRequestVariablesBuilder& v) { v.cursor(cursor); });
  return PostHomeLatestTimelineRequest::create([&](PostHomeLatestTimelineRequestBuilder& b) {
    b.variables(std::make_shared<PostHomeLatestTimelineRequestVariablesBuilder>(vars->toBuilder()));
  });
}

// The engagement bodies: the variables record's factory with the id, then
// the request's factory with `variables` only.
template <class Request>
std::string engagementBody(const std::string& tweetId) {
  // One variables record serves all four request types this template is used with: create retweet,
  // delete tweet, favorite and unfavorite. Undoing a retweet does not fit, because its id goes out
  // as `source_tweet_id`; the Engagement test builds that body by hand.
  auto vars = PostCreateRetweetRequestVariables::create(
      [&](PostCreateRetweetRequestVariablesBuilder& v) { v.tweetId(tweetId); });
  // The template argument decides the `queryId`, which comes from the preset of each request type.
  // `typename` is needed because Builder is a name that depends on Request.
  return Request::create([&](typename Request::Builder& b) {
           b.variables(
               std::make_shared<PostCreateRetweetRequestVariablesBuilder>(vars->toBuilder()));
         })
      ->toJson();
}

// Create and delete share the create request's variables record. It is a different record from the
// engagement one and writes no `dark_request`, so the two templates can't be merged by swapping
// the request type alone.
template <class Request>
std::string bookmarkBody(const std::string& tweetId) {
  auto vars = CreateBookmarkRequestVariables::create(
      [&](CreateBookmarkRequestVariablesBuilder& v) { v.tweetId(tweetId); });
  return Request::create([&](typename Request::Builder& b) {
           b.variables(std::make_shared<CreateBookmarkRequestVariablesBuilder>(vars->toBuilder()));
         })
      ->toJson();
}

}  // namespace

TEST(RequestBodies, HomeTimeline) {
  auto seen = std::make_shared<ListBuilder<std::string>>();
  // The order of the ids matters, since they are expected in the body in the order in which they
  // were added.
  seen->add("1800000000000000001").add("1800000000000000002");
  EXPECT_EQ(
      homeTimeline("", seen)->toJson(),
      R"({"features":)" + kHomeFeatures +
          R"(,"queryId":"HCosKfLNW1AcOo3la3mMgg","variables":{"count":20,"cursor":"",)"
          R"("includePromotedContent":true,"latestControlAvailable":true,"requestContext":"launch",)"
          R"("seenTweetIds":["1800000000000000001","1800000000000000002"],"withCommunity":true}})");
}

TEST(RequestBodies, HomeLatestTimeline) {
  EXPECT_EQ(
      homeLatestTimeline("DAABCgABBottom")->toJson(),
      R"({"features":)" + kHomeFeatures +
          R"(,"queryId":"zhX91JE87mWvfprhYE97xA","variables":{"count":20,"cursor":"DAABCgABBottom",)"
          R"("includePromotedContent":true,"latestControlAvailable":true,"requestContext":"launch",)"
          R"("seenTweetIds":[]}})");
}

// Reading `{}` and building without a callback must fill in the same presets. The dereferences
// make this a comparison of the records' values; comparing the pointers would fail for two
// separate objects.
TEST(RequestBodies, HomeRequestsFromEmptyObjectsEqualTheDefaults) {
  auto fromJson = PostHomeTimelineRequest::fromJson("{}");
  auto built = PostHomeTimelineRequest::create();
  EXPECT_EQ(*fromJson, *built);
  EXPECT_EQ(built->variables()->cursor(), "SampleCursorOfTheFirstHomeTimelinePage00000001");
  EXPECT_EQ(*PostHomeLatestTimelineRequest::fromJson("{}"),
            *PostHomeLatestTimelineRequest::create());
}

// `variables` is held as raw JSON, so unlike a record's fields its keys keep their given order
// (`tweet_text` before `media`), `null` stays and 1.0 does not become 1. When editing the text,
// note that a hex escape in C++ runs on over following hex digits: `\xA8` may be followed by the
// `l` of "line", but a letter from a to f would be swallowed.
TEST(RequestBodies, CreateTweetKeepsRawVariablesByteForByte) {
  // Quotes, a newline, U+2028 and an emoji, in the writer's own form.
  const std::string variables =
      "{\"tweet_text\":\"say \\\"hi\\\"\\nnext\xE2\x80\xA8line \xF0\x9F\x98\x80\",\"reply\":null,"
      "\"media\":{\"media_entities\":[],\"possibly_sensitive\":false},\"semantic_annotation_ids\":["
      "1.0]}";
  auto request = PostCreateTweetRequest::create([&](PostCreateTweetRequestBuilder& b) {
    b.variables(parseJson(variables));
    b.features(std::make_shared<PostCreateTweetRequestFeaturesBuilder>(
        PostCreateTweetRequestFeatures::create()->toBuilder()));
  });
  // The raw text is inserted unchanged between the `variables` key and the closing brace of the
  // request, so a change to a single byte of it shows up in the comparisons below.
  const std::string body = R"({"features":)" + kCreateTweetFeatures +
                           R"(,"queryId":"q88fRuxEq8t_M95MIQ53vw","variables":)" + variables + "}";
  EXPECT_EQ(request->toJson(), body);
  // The generic path through the registry must write the same bytes as toJson, and reading the
  // body back must lose nothing.
  EXPECT_EQ(standardSerializers().serialize(request, FullType("PostCreateTweetRequest")), body);
  EXPECT_EQ(PostCreateTweetRequest::fromJson(body)->toJson(), body);
}

TEST(RequestBodies, Engagement) {
  // Ends with two braces, one for `variables` and one for the whole request. Each expectation
  // below therefore supplies only the opening brace and the `queryId`.
  const std::string vars =
      R"("variables":{"dark_request":false,"tweet_id":"1700000000000000001"}})";
  EXPECT_EQ(engagementBody<PostCreateRetweetRequest>("1700000000000000001"),
            R"({"queryId":"ojPdsZsimiJrUGLR1sjUtA",)" + vars);
  EXPECT_EQ(engagementBody<PostDeleteTweetRequest>("1700000000000000001"),
            R"({"queryId":"VaenaVgh5q5ih7kvyVjgtg",)" + vars);
  EXPECT_EQ(engagementBody<PostFavoriteTweetRequest>("1700000000000000001"),
            R"({"queryId":"lI07N6Otwv1PhnEgXILM7A",)" + vars);
  EXPECT_EQ(engagementBody<PostUnfavoriteTweetRequest>("1700000000000000001"),
            R"({"queryId":"ZYKSe-w7KEslx3JhSIk5LA",)" + vars);

  auto undo = PostDeleteRetweetRequestVariables::create(
      [](PostDeleteRetweetRequestVariablesBuilder& v) { v.sourceTweetId("1700000000000000001"); });
  auto request = PostDeleteRetweetRequest::create([&](PostDeleteRetweetRequestBuilder& b) {
    b.variables(std::make_shared<PostDeleteRetweetRequestVariablesBuilder>(undo->toBuilder()));
  });
  EXPECT_EQ(request->toJson(),
            R"({"queryId":"iQtK4dl5hBmXewYZuEOKVw","variables":{"dark_request":false,)"
            R"("source_tweet_id":"1700000000000000001"}})");
  // Every sample id preset is "0".
  EXPECT_EQ(PostDeleteRetweetRequest::fromJson("{}")->variables()->sourceTweetId(), "0");
  EXPECT_EQ(PostFavoriteTweetRequest::fromJson("{}")->variables()->tweetId(), "0");
}

TEST(RequestBodies, Bookmarks) {
  EXPECT_EQ(bookmarkBody<CreateBookmarkRequest>("42"),
            R"({"queryId":"aoDbu3RHznuiSkQ9aNM67Q","variables":{"tweet_id":"42"}})");
  // Only the `queryId` differs from the create body.
  EXPECT_EQ(bookmarkBody<DeleteBookmarkRequest>("42"),
            R"({"queryId":"Wlmlj2-xzyS1GN3a6cj-mQ","variables":{"tweet_id":"42"}})");
  EXPECT_EQ(CreateBookmarkRequest::fromJson("{}")->variables()->tweetId(), "0");
}

// Reading succeeds because each required field has a preset: false, 0 or, for `entities`, an empty
// nested record. Compare RetweetLegacy, which has no preset for its text and fails on an empty
// object (see response_errors_test.cpp).
TEST(RequestBodies, UserLegacyFromEmptyObject) {
  EXPECT_EQ(
      UserLegacy::fromJson("{}")->toJson(),
      R"({"blocked_by":false,"blocking":false,"can_dm":false,"can_media_tag":false,)"
      R"("default_profile":false,"default_profile_image":false,"entities":{},"favourites_count":0,)"
      R"("follow_request_sent":false,"followed_by":false,"followers_count":0,"following":false,)"
      R"("friends_count":0,"has_custom_timelines":false,"is_translator":false,"listed_count":0,)"
      R"("media_count":0,"muting":false,"normal_followers_count":0,"notifications":false,)"
      R"("possibly_sensitive":false,"protected":false,"statuses_count":0,"want_retweets":false})");
}
