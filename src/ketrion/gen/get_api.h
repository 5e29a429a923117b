#pragma once

// The GraphQL read operations in three groups: one GET to
// "/graphql/{pathQueryId}/<operation>" with the variables and features
// texts (and, for the search, "fieldToggles") in the query, decoded into the
// operation's response record. They know nothing of query ids or the
// operation table: the wrappers supply both.

#include "ketrion/gen/operation.h"

#include <functional>

namespace ketrion_generated {
class SearchTimelineResponse;
class BookmarksResponse;
class UserTweetsResponse;
class ListLatestTweetsTimelineResponse;
class TweetDetailResponse;
class CombinedListsResponse;
class ListsManagementPageTimelineResponse;
class UserResponse;
class FollowResponse;
class ListMembersResponse;
}  // namespace ketrion_generated

namespace ketrion::gen {

struct GetParams {
  std::string pathQueryId;
  std::optional<std::string> variables;     // default: the operation's default text
  std::optional<std::string> features;      // likewise
  std::optional<std::string> fieldToggles;  // read by getSearchTimeline only
  CallOptions options;
};

// An operation bound to its group.
template <class R>
using GetCall = std::function<QCoro::Task<TypedResponse<R>>(GetParams)>;

class OperationGroup {
 public:
  OperationGroup(http::HttpClient client, const kg::Serializers& serializers)
      : client_(std::move(client)), serializers_(&serializers) {}
  const http::HttpClient& client() const { return client_; }
  const kg::Serializers& serializers() const { return *serializers_; }

 protected:
  http::HttpClient client_;
  const kg::Serializers* serializers_;
};

class TweetApi : public OperationGroup {
 public:
  using OperationGroup::OperationGroup;
  template <class R>
  using Task = QCoro::Task<TypedResponse<R>>;

  Task<kg::SearchTimelineResponse> getSearchTimeline(GetParams p) const;
  Task<kg::BookmarksResponse> getBookmarks(GetParams p) const;
  Task<kg::UserTweetsResponse> getUserTweets(GetParams p) const;
  Task<kg::UserTweetsResponse> getLikes(GetParams p) const;
  Task<kg::ListLatestTweetsTimelineResponse> getListLatestTweetsTimeline(GetParams p) const;
  Task<kg::UserTweetsResponse> getUserMedia(GetParams p) const;
  Task<kg::UserTweetsResponse> getUserTweetsAndReplies(GetParams p) const;
  Task<kg::TweetDetailResponse> getTweetDetail(GetParams p) const;
  Task<kg::CombinedListsResponse> getCombinedLists(GetParams p) const;
  Task<kg::ListsManagementPageTimelineResponse> getListsManagementPageTimeline(GetParams p) const;
};

class UserApi : public OperationGroup {
 public:
  using OperationGroup::OperationGroup;
  QCoro::Task<TypedResponse<kg::UserResponse>> getUserByScreenName(GetParams p) const;
};

class UserListApi : public OperationGroup {
 public:
  using OperationGroup::OperationGroup;
  QCoro::Task<TypedResponse<kg::FollowResponse>> getFollowing(GetParams p) const;
  QCoro::Task<TypedResponse<kg::FollowResponse>> getFollowers(GetParams p) const;
  QCoro::Task<TypedResponse<kg::ListMembersResponse>> getListMembers(GetParams p) const;
};

// The request a read operation sends (for tests and the operations alike).
http::Request readRequest(std::string_view operation, const GetParams& p);

}  // namespace ketrion::gen
