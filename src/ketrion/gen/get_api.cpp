#include "ketrion/gen/get_api.h"

#include "ketrion/api/request_shapes.h"
#include "ketrion/gen/get_defaults.h"
#include "ketrion_generated/model/bookmarks_response.h"
#include "ketrion_generated/model/combined_lists_response.h"
#include "ketrion_generated/model/follow_response.h"
#include "ketrion_generated/model/list_latest_tweets_timeline_response.h"
#include "ketrion_generated/model/list_members_response.h"
#include "ketrion_generated/model/lists_management_page_timeline_response.h"
#include "ketrion_generated/model/search_timeline_response.h"
#include "ketrion_generated/model/tweet_detail_response.h"
#include "ketrion_generated/model/user_response.h"
#include "ketrion_generated/model/user_tweets_response.h"

namespace ketrion::gen {

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

template <class R>
QCoro::Task<TypedResponse<R>> read(const OperationGroup& group, std::string_view operation,
                                   GetParams p) {
  return typed<R>(
      sendDecoded(group.client(), readRequest(operation, p), decoderOf<R>(group.serializers())));
}

}  // namespace

http::Request readRequest(std::string_view operation, const GetParams& p) {
  auto request = operationRequest("GET", graphqlPath(p.pathQueryId, operation), p.options);
  request.query.append(
      {QStringLiteral("variables"), text(p.variables.value_or(defaultVariables(operation)))});
  request.query.append(
      {QStringLiteral("features"), text(p.features.value_or(defaultFeatures(operation)))});
  if (operation == "SearchTimeline") {
    request.query.append({QStringLiteral("fieldToggles"),
                          text(p.fieldToggles.value_or(std::string(kSearchFieldToggles)))});
  }
  return request;
}

#define KETRION_READ(Group, method, R, name)                           \
  QCoro::Task<TypedResponse<kg::R>> Group::method(GetParams p) const { \
    return read<kg::R>(*this, name, std::move(p));                     \
  }

KETRION_READ(TweetApi, getSearchTimeline, SearchTimelineResponse, "SearchTimeline")
KETRION_READ(TweetApi, getBookmarks, BookmarksResponse, "Bookmarks")
KETRION_READ(TweetApi, getUserTweets, UserTweetsResponse, "UserTweets")
KETRION_READ(TweetApi, getLikes, UserTweetsResponse, "Likes")
KETRION_READ(TweetApi, getListLatestTweetsTimeline, ListLatestTweetsTimelineResponse,
             "ListLatestTweetsTimeline")
KETRION_READ(TweetApi, getUserMedia, UserTweetsResponse, "UserMedia")
KETRION_READ(TweetApi, getUserTweetsAndReplies, UserTweetsResponse, "UserTweetsAndReplies")
KETRION_READ(TweetApi, getTweetDetail, TweetDetailResponse, "TweetDetail")
KETRION_READ(TweetApi, getCombinedLists, CombinedListsResponse, "CombinedLists")
KETRION_READ(TweetApi, getListsManagementPageTimeline, ListsManagementPageTimelineResponse,
             "ListsManagementPageTimeline")
KETRION_READ(UserApi, getUserByScreenName, UserResponse, "UserByScreenName")
KETRION_READ(UserListApi, getFollowing, FollowResponse, "Following")
KETRION_READ(UserListApi, getFollowers, FollowResponse, "Followers")
KETRION_READ(UserListApi, getListMembers, ListMembersResponse, "ListMembers")
#undef KETRION_READ

}  // namespace ketrion::gen
