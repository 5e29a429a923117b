/*
 * Reads pages of tweets from the timeline operations. A public method supplies the bound
 * operation, a path function from the answer to its instructions, the operation's key in the table
 * and its variables; request adds tweetPage as the page builder and passes everything to readPage.
 * The path functions differ because the answers nest their timelines differently, but they all end
 * in instructionsOf.
 */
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

// R is the answer type of the operation, and the path must accept that same type. The definition
// is in this source file, so the instantiations come from the methods below; a call from another
// file would need an explicit instantiation here for its R.
template <class R>
TweetPage TweetApiUtils::request(gen::GetCall<R> call,
                                 std::function<InstructionList(const R&)> path, Table table,
                                 std::string operation, Variables variables) {
  return readPage<TweetListApiUtilsResponse>(std::move(call), std::move(path), std::move(table),
                                             std::move(operation), std::move(variables), tweetPage);
}

namespace {

// Checks the last level, common to all paths here. The result refers into the timeline's record,
// so it is valid only while the answer lives; the path functions return the list by value and so
// do not pass that reference on.
const InstructionList& instructionsOf(const std::shared_ptr<const kg::Timeline>& timeline) {
  return present(timeline, "timeline").instructions();
}

// Walks data, user, result and timeline_v2 to the timeline. Each level goes through present with
// its own name, so a new level should be given its name the same way.
InstructionList userTimeline(const kg::UserTweetsResponse& r) {
  auto& result = present(present(present(r.data(), "data").user(), "user").result(), "result");
  return instructionsOf(present(result.timelineV2(), "timeline_v2").timeline());
}

}  // namespace

// The four timelines of one user share their variables and their path.
TweetPage TweetApiUtils::userTimelinePage(UserTimelineOperation operation, std::string name,
                                          std::string userId, Cursor cursor) const {
  // The page size is fixed at 40. The cursor entry is in the variables even when no cursor was
  // given, with orNull supplying its value, whereas the search and the tweet detail leave the key
  // out in that case.
  return request<kg::UserTweetsResponse>(
      bound(api_, operation), userTimeline, table_, std::move(name),
      {{"userId", userId}, {"count", 40}, {"cursor", orNull(cursor)}});
}

// With neither option the variables hold rawQuery alone; with both they hold rawQuery, product and
// cursor, in that order.
TweetPage TweetApiUtils::getSearchTimeline(std::string rawQuery, std::optional<std::string> product,
                                           Cursor cursor) const {
  Variables v{{"rawQuery", rawQuery}};
  // An absent option adds no entry at all, so this call says nothing about that key.
  if (product) v.emplace_back("product", *product);
  if (cursor) v.emplace_back("cursor", *cursor);
  return request<kg::SearchTimelineResponse>(
      bound(api_, &gen::TweetApi::getSearchTimeline),
      [](const kg::SearchTimelineResponse& r) {
        // Two named levels lie between data and the timeline here, search_by_raw_query and then
        // search_timeline.
        auto& raw = present(present(r.data(), "data").searchByRawQuery(), "search_by_raw_query");
        return instructionsOf(present(raw.searchTimeline(), "search_timeline").timeline());
      },
      table_, "SearchTimeline", std::move(v));
}

// Takes no user id: the count and the cursor are the only variables given.
TweetPage TweetApiUtils::getBookmarks(Cursor cursor) const {
  return request<kg::BookmarksResponse>(
      bound(api_, &gen::TweetApi::getBookmarks),
      [](const kg::BookmarksResponse& r) {
        return instructionsOf(
            present(present(r.data(), "data").bookmarkTimelineV2(), "bookmark_timeline_v2")
                .timeline());
      },
      table_, "Bookmarks", {{"count", 40}, {"cursor", orNull(cursor)}});
}

// The member pointer picks the call and the name picks the table entry, and nothing ties the two
// together. All four user timelines share one signature, so a mismatched pair would still compile;
// change both at once.
TweetPage TweetApiUtils::getLikes(std::string userId, Cursor cursor) const {
  return userTimelinePage(&gen::TweetApi::getLikes, "Likes", std::move(userId), std::move(cursor));
}

TweetPage TweetApiUtils::getUserTweets(std::string userId, Cursor cursor) const {
  return userTimelinePage(&gen::TweetApi::getUserTweets, "UserTweets", std::move(userId),
                          std::move(cursor));
}

TweetPage TweetApiUtils::getUserMedia(std::string userId, Cursor cursor) const {
  return userTimelinePage(&gen::TweetApi::getUserMedia, "UserMedia", std::move(userId),
                          std::move(cursor));
}

// Differs from getUserTweets only in the operation and the table key; the variables and the path
// are the same.
TweetPage TweetApiUtils::getUserTweetsAndReplies(std::string userId, Cursor cursor) const {
  return userTimelinePage(&gen::TweetApi::getUserTweetsAndReplies, "UserTweetsAndReplies",
                          std::move(userId), std::move(cursor));
}

// The variable is listId instead of userId, and the timeline hangs under the list, not under a
// user's result.
TweetPage TweetApiUtils::getListLatestTweetsTimeline(std::string listId, Cursor cursor) const {
  return request<kg::ListLatestTweetsTimelineResponse>(
      bound(api_, &gen::TweetApi::getListLatestTweetsTimeline),
      [](const kg::ListLatestTweetsTimelineResponse& r) {
        auto& list = present(present(r.data(), "data").list(), "list");
        return instructionsOf(present(list.tweetsTimeline(), "tweets_timeline").timeline());
      },
      table_, "ListLatestTweetsTimeline",
      {{"listId", listId}, {"count", 40}, {"cursor", orNull(cursor)}});
}

// No count is given here, unlike in the other timelines with a cursor except the search. Without a
// cursor the variables hold only focalTweetId.
TweetPage TweetApiUtils::getTweetDetail(std::string focalTweetId, Cursor cursor) const {
  Variables v{{"focalTweetId", focalTweetId}};
  if (cursor) v.emplace_back("cursor", *cursor);
  return request<kg::TweetDetailResponse>(
      bound(api_, &gen::TweetApi::getTweetDetail),
      [](const kg::TweetDetailResponse& r) {
        // The shortest path in this file: the conversation field is itself the timeline, so only
        // data is checked before instructionsOf checks the timeline.
        return instructionsOf(present(r.data(), "data").threadedConversationWithInjectionsV2());
      },
      table_, "TweetDetail", std::move(v));
}

// Asks for a count of 100 and takes no cursor, so a caller cannot request a following page through
// this method.
TweetPage TweetApiUtils::getCombinedLists(std::string userId) const {
  return request<kg::CombinedListsResponse>(
      bound(api_, &gen::TweetApi::getCombinedLists),
      [](const kg::CombinedListsResponse& r) {
        // The same first three levels as userTimeline, but the result's field is timeline here and
        // timeline_v2 there. The two paths cannot be swapped.
        auto& result =
            present(present(present(r.data(), "data").user(), "user").result(), "result");
        return instructionsOf(present(result.timeline(), "timeline").timeline());
      },
      table_, "CombinedLists", {{"count", 100}, {"userId", userId}});
}

// Takes no arguments: the answer is rooted at viewer instead of a user chosen by id. As with the
// combined lists, the count is 100 and there is no cursor.
TweetPage TweetApiUtils::getListsManagementPageTimeline() const {
  return request<kg::ListsManagementPageTimelineResponse>(
      bound(api_, &gen::TweetApi::getListsManagementPageTimeline),
      [](const kg::ListsManagementPageTimelineResponse& r) {
        auto& viewer = present(present(r.data(), "data").viewer(), "viewer");
        return instructionsOf(
            present(viewer.listManagementTimeline(), "list_management_timeline").timeline());
      },
      table_, "ListsManagementPageTimeline", {{"count", 100}});
}

}  // namespace ketrion::api
