/*
 * Sends the GraphQL reads, which differ only in operation name and response record. Each public
 * method passes both to one shared template, which builds the GET request, sends it and decodes
 * the answer, with the service's own errors taking precedence over a decoding error. The operation
 * name does triple duty: it ends the path, selects the default texts and decides whether
 * "fieldToggles" is sent. It must therefore match the table of defaults letter for letter.
 */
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

// An ordinary function, not a coroutine: the request is built before it returns, so neither the
// parameters nor the operation name need to outlive the call. The client is copied into
// sendDecoded and the decoder keeps the address of the serializer registry, so the group may be a
// temporary but the registry must live until the answer is decoded.
template <class R>
QCoro::Task<TypedResponse<R>> read(const OperationGroup& group, std::string_view operation,
                                   GetParams p) {
  return typed<R>(sendDecoded(group.client(), readRequest(operation, p),
                              readingErrors(decoderOf<R>(group.serializers()))));
}

}  // namespace

// Texts given by the caller replace the defaults whole; nothing is merged. A caller who passes
// variables must give every field the operation needs, and one who passes features must give every
// flag.
http::Request readRequest(std::string_view operation, const GetParams& p) {
  auto request = operationRequest("GET", graphqlPath(p.pathQueryId, operation), p.options);
  request.query.append(
      {QStringLiteral("variables"), text(p.variables.value_or(defaultVariables(operation)))});
  request.query.append(
      {QStringLiteral("features"), text(p.features.value_or(defaultFeatures(operation)))});
  // For any other operation a fieldToggles value in the parameters is ignored.
  if (operation == "SearchTimeline") {
    request.query.append({QStringLiteral("fieldToggles"),
                          text(p.fieldToggles.value_or(std::string(kSearchFieldToggles)))});
  }
  return request;
}

QCoro::Task<TypedResponse<kg::SearchTimelineResponse>> TweetApi::getSearchTimeline(
    GetParams p) const {
  return read<kg::SearchTimelineResponse>(*this, "SearchTimeline", std::move(p));
}

QCoro::Task<TypedResponse<kg::BookmarksResponse>> TweetApi::getBookmarks(GetParams p) const {
  return read<kg::BookmarksResponse>(*this, "Bookmarks", std::move(p));
}

QCoro::Task<TypedResponse<kg::UserTweetsResponse>> TweetApi::getUserTweets(GetParams p) const {
  return read<kg::UserTweetsResponse>(*this, "UserTweets", std::move(p));
}

// Likes, UserMedia and UserTweetsAndReplies decode into the same record as UserTweets, so a change
// to that record's reading affects all four.
QCoro::Task<TypedResponse<kg::UserTweetsResponse>> TweetApi::getLikes(GetParams p) const {
  return read<kg::UserTweetsResponse>(*this, "Likes", std::move(p));
}

QCoro::Task<TypedResponse<kg::ListLatestTweetsTimelineResponse>>
TweetApi::getListLatestTweetsTimeline(GetParams p) const {
  return read<kg::ListLatestTweetsTimelineResponse>(*this, "ListLatestTweetsTimeline",
                                                    std::move(p));
}

QCoro::Task<TypedResponse<kg::UserTweetsResponse>> TweetApi::getUserMedia(GetParams p) const {
  return read<kg::UserTweetsResponse>(*this, "UserMedia", std::move(p));
}

QCoro::Task<TypedResponse<kg::UserTweetsResponse>> TweetApi::getUserTweetsAndReplies(
    GetParams p) const {
  return read<kg::UserTweetsResponse>(*this, "UserTweetsAndReplies", std::move(p));
}

QCoro::Task<TypedResponse<kg::TweetDetailResponse>> TweetApi::getTweetDetail(GetParams p) const {
  return read<kg::TweetDetailResponse>(*this, "TweetDetail", std::move(p));
}

QCoro::Task<TypedResponse<kg::CombinedListsResponse>> TweetApi::getCombinedLists(
    GetParams p) const {
  return read<kg::CombinedListsResponse>(*this, "CombinedLists", std::move(p));
}

QCoro::Task<TypedResponse<kg::ListsManagementPageTimelineResponse>>
TweetApi::getListsManagementPageTimeline(GetParams p) const {
  return read<kg::ListsManagementPageTimelineResponse>(*this, "ListsManagementPageTimeline",
                                                       std::move(p));
}

QCoro::Task<TypedResponse<kg::UserResponse>> UserApi::getUserByScreenName(GetParams p) const {
  return read<kg::UserResponse>(*this, "UserByScreenName", std::move(p));
}

// Shares its record with Followers, but the two take their default features from different sets.
QCoro::Task<TypedResponse<kg::FollowResponse>> UserListApi::getFollowing(GetParams p) const {
  return read<kg::FollowResponse>(*this, "Following", std::move(p));
}

QCoro::Task<TypedResponse<kg::FollowResponse>> UserListApi::getFollowers(GetParams p) const {
  return read<kg::FollowResponse>(*this, "Followers", std::move(p));
}

QCoro::Task<TypedResponse<kg::ListMembersResponse>> UserListApi::getListMembers(GetParams p) const {
  return read<kg::ListMembersResponse>(*this, "ListMembers", std::move(p));
}

}  // namespace ketrion::gen
