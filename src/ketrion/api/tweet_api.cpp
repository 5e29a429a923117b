#include "ketrion/api/tweet_api.h"

#include "ketrion_generated/model/bookmarks_response.h"
#include "ketrion_generated/model/bookmarks_response_data.h"
#include "ketrion_generated/model/bookmarks_timeline.h"
#include "ketrion_generated/model/combined_lists_response.h"
#include "ketrion_generated/model/combined_lists_response_user.h"
#include "ketrion_generated/model/combined_lists_response_user_result.h"
#include "ketrion_generated/model/combined_lists_response_user_result_timeline.h"
#include "ketrion_generated/model/combined_lists_response_user_result_timeline_timeline.h"
#include "ketrion_generated/model/list_latest_tweets_timeline_response.h"
#include "ketrion_generated/model/list_tweets_timeline.h"
#include "ketrion_generated/model/list_tweets_timeline_data.h"
#include "ketrion_generated/model/list_tweets_timeline_list.h"
#include "ketrion_generated/model/lists_management_page_timeline_data.h"
#include "ketrion_generated/model/lists_management_page_timeline_list_management_timeline.h"
#include "ketrion_generated/model/lists_management_page_timeline_list_management_timeline_timeline.h"
#include "ketrion_generated/model/lists_management_page_timeline_response.h"
#include "ketrion_generated/model/search_by_raw_query.h"
#include "ketrion_generated/model/search_timeline.h"
#include "ketrion_generated/model/search_timeline_data.h"
#include "ketrion_generated/model/search_timeline_response.h"
#include "ketrion_generated/model/timeline.h"
#include "ketrion_generated/model/timeline_v2.h"
#include "ketrion_generated/model/tweet_detail_response.h"
#include "ketrion_generated/model/tweet_detail_response_data.h"
#include "ketrion_generated/model/user_tweets_data.h"
#include "ketrion_generated/model/user_tweets_response.h"
#include "ketrion_generated/model/user_tweets_result.h"
#include "ketrion_generated/model/user_tweets_user.h"

namespace ketrion::api {

template <class R>
TweetPage TweetApiUtils::request(gen::GetCall<R> call,
                                 std::function<InstructionList(const R&)> path, Table table,
                                 std::string operation, Variables variables) {
  auto pending = call(readInput(*table, operation, variables));
  TypedResponse<R> response = co_await pending;
  co_return tweetPage(response.response, path(bodyOf(response, operation)));
}

namespace {

kg::JsonValue orNull(const Cursor& cursor) {
  return cursor ? kg::JsonValue(*cursor) : kg::JsonValue(nullptr);
}

const InstructionList& instructionsOf(const std::shared_ptr<const kg::Timeline>& timeline) {
  return present(timeline, "timeline").instructions();
}

InstructionList userTimeline(const kg::UserTweetsResponse& r) {
  auto& result = present(present(present(r.data(), "data").user(), "user").result(), "result");
  return instructionsOf(present(result.timelineV2(), "timeline_v2").timeline());
}

}  // namespace

#define KETRION_CALL(R, method) \
  gen::GetCall<kg::R>([api = api_](gen::GetParams p) { return api.method(std::move(p)); })

TweetPage TweetApiUtils::getSearchTimeline(std::string rawQuery, std::optional<std::string> product,
                                           Cursor cursor) const {
  Variables v{{"rawQuery", rawQuery}};
  if (product) v.emplace_back("product", *product);
  if (cursor) v.emplace_back("cursor", *cursor);
  return request<kg::SearchTimelineResponse>(
      KETRION_CALL(SearchTimelineResponse, getSearchTimeline),
      [](const kg::SearchTimelineResponse& r) {
        auto& raw = present(present(r.data(), "data").searchByRawQuery(), "search_by_raw_query");
        return instructionsOf(present(raw.searchTimeline(), "search_timeline").timeline());
      },
      table_, "SearchTimeline", std::move(v));
}

TweetPage TweetApiUtils::getBookmarks(Cursor cursor) const {
  return request<kg::BookmarksResponse>(
      KETRION_CALL(BookmarksResponse, getBookmarks),
      [](const kg::BookmarksResponse& r) {
        return instructionsOf(
            present(present(r.data(), "data").bookmarkTimelineV2(), "bookmark_timeline_v2")
                .timeline());
      },
      table_, "Bookmarks", {{"count", 40}, {"cursor", orNull(cursor)}});
}

#define KETRION_USER_TIMELINE(method, name)                                   \
  TweetPage TweetApiUtils::method(std::string userId, Cursor cursor) const {  \
    return request<kg::UserTweetsResponse>(                                   \
        KETRION_CALL(UserTweetsResponse, method), userTimeline, table_, name, \
        {{"userId", userId}, {"count", 40}, {"cursor", orNull(cursor)}});     \
  }
KETRION_USER_TIMELINE(getLikes, "Likes")
KETRION_USER_TIMELINE(getUserTweets, "UserTweets")
KETRION_USER_TIMELINE(getUserMedia, "UserMedia")
KETRION_USER_TIMELINE(getUserTweetsAndReplies, "UserTweetsAndReplies")
#undef KETRION_USER_TIMELINE

TweetPage TweetApiUtils::getListLatestTweetsTimeline(std::string listId, Cursor cursor) const {
  return request<kg::ListLatestTweetsTimelineResponse>(
      KETRION_CALL(ListLatestTweetsTimelineResponse, getListLatestTweetsTimeline),
      [](const kg::ListLatestTweetsTimelineResponse& r) {
        auto& list = present(present(r.data(), "data").list(), "list");
        return instructionsOf(present(list.tweetsTimeline(), "tweets_timeline").timeline());
      },
      table_, "ListLatestTweetsTimeline",
      {{"listId", listId}, {"count", 40}, {"cursor", orNull(cursor)}});
}

TweetPage TweetApiUtils::getTweetDetail(std::string focalTweetId, Cursor cursor) const {
  Variables v{{"focalTweetId", focalTweetId}};
  if (cursor) v.emplace_back("cursor", *cursor);
  return request<kg::TweetDetailResponse>(
      KETRION_CALL(TweetDetailResponse, getTweetDetail),
      [](const kg::TweetDetailResponse& r) {
        return instructionsOf(present(r.data(), "data").threadedConversationWithInjectionsV2());
      },
      table_, "TweetDetail", std::move(v));
}

TweetPage TweetApiUtils::getCombinedLists(std::string userId) const {
  return request<kg::CombinedListsResponse>(
      KETRION_CALL(CombinedListsResponse, getCombinedLists),
      [](const kg::CombinedListsResponse& r) {
        auto& result =
            present(present(present(r.data(), "data").user(), "user").result(), "result");
        return instructionsOf(present(result.timeline(), "timeline").timeline());
      },
      table_, "CombinedLists", {{"count", 100}, {"userId", userId}});
}

TweetPage TweetApiUtils::getListsManagementPageTimeline() const {
  return request<kg::ListsManagementPageTimelineResponse>(
      KETRION_CALL(ListsManagementPageTimelineResponse, getListsManagementPageTimeline),
      [](const kg::ListsManagementPageTimelineResponse& r) {
        auto& viewer = present(present(r.data(), "data").viewer(), "viewer");
        return instructionsOf(
            present(viewer.listManagementTimeline(), "list_management_timeline").timeline());
      },
      table_, "ListsManagementPageTimeline", {{"count", 100}});
}

#undef KETRION_CALL

}  // namespace ketrion::api
