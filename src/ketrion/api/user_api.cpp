/*
 * Looks up one user by screen name and reads pages of users. The lookup is a coroutine of its own:
 * it builds the input from the operation table, awaits the answer, takes out the user record and
 * wraps it with the raw response and the header digest. The lists go through readPage instead,
 * with userPage as the page builder and a path function for each answer type.
 */
#include "ketrion/api/user_api.h"

#include "ketrion/util/api_util.h"
#include "ketrion_generated/model/follow_response.h"
#include "ketrion_generated/model/follow_response_data.h"
#include "ketrion_generated/model/follow_response_result.h"
#include "ketrion_generated/model/follow_response_user.h"
#include "ketrion_generated/model/follow_timeline.h"
#include "ketrion_generated/model/list_members_response.h"
#include "ketrion_generated/model/list_members_response_data.h"
#include "ketrion_generated/model/list_members_response_data_list.h"
#include "ketrion_generated/model/list_members_response_data_list_members_timeline.h"
#include "ketrion_generated/model/timeline.h"
#include "ketrion_generated/model/user_response.h"
#include "ketrion_generated/model/user_response_data.h"
#include "ketrion_generated/model/user_results.h"

namespace ketrion::api {

namespace {

// The arguments are taken by value, so the coroutine's frame owns them and the UserApiUtils that
// started the lookup may be destroyed while it is suspended.
QCoro::Task<std::shared_ptr<const UserApiUtilsResponse>> lookUp(gen::UserApi api, Table table,
                                                                Variables variables) {
  // The table is dereferenced here, so it must not be null.
  auto pending = api.getUserByScreenName(readInput(*table, "UserByScreenName", variables));
  TypedResponse<kg::UserResponse> response = co_await pending;
  // Declared outside the try block because the response below is built from it.
  std::shared_ptr<const kg::UserResults> results;
  try {
    // The chain yields a reference into the answer; shared_from_this turns it into an owning
    // pointer that stays valid after the try block.
    results = present(present(bodyOf(response, "UserByScreenName").data(), "data").user(), "user")
                  .shared_from_this();
  } catch (...) {
    // The results pointer is still null here and is dereferenced below, so this path relies on
    // refusedOr leaving by an exception.
    refusedOr(*response.response, std::current_exception());
  }
  auto header = buildHeader(response.response->headers);
  auto raw = UserApiUtilsRaw::create([&](auto& b) { b.response(response.response); });
  co_return UserApiUtilsResponse::create(
      [&](auto& b) { b.raw(raw).header(header).data(results->result()); });
}

// Serves both followers and following, whose answers have the same type. Two nested levels are
// both called timeline, hence the repeated name.
const InstructionList& followInstructions(const kg::FollowResponse& r) {
  auto& result = present(present(present(r.data(), "data").user(), "user").result(), "result");
  return present(present(result.timeline(), "timeline").timeline(), "timeline").instructions();
}

}  // namespace

QCoro::Task<std::shared_ptr<const UserApiUtilsResponse>> UserApiUtils::getUserByScreenName(
    std::string screenName) const {
  return lookUp(api_, table_, {{"screen_name", screenName}});
}

// Same shape as the request for tweets, with the user response type and userPage in its place.
template <class R>
UserPage UserListApiUtils::request(gen::GetCall<R> call,
                                   std::function<InstructionList(const R&)> path, Table table,
                                   std::string operation, Variables variables) {
  return readPage<UserListApiUtilsResponse>(std::move(call), std::move(path), std::move(table),
                                            std::move(operation), std::move(variables), userPage);
}

UserPage UserListApiUtils::getFollowers(std::string userId,
                                        std::optional<std::string> cursor) const {
  // The page size is 200, and the cursor entry is included even when there is no cursor.
  return request<kg::FollowResponse>(
      bound(api_, &gen::UserListApi::getFollowers), followInstructions, table_, "Followers",
      {{"userId", userId}, {"count", 200}, {"cursor", orNull(cursor)}});
}

UserPage UserListApiUtils::getFollowing(std::string userId,
                                        std::optional<std::string> cursor) const {
  return request<kg::FollowResponse>(
      bound(api_, &gen::UserListApi::getFollowing), followInstructions, table_, "Following",
      {{"userId", userId}, {"count", 200}, {"cursor", orNull(cursor)}});
}

UserPage UserListApiUtils::getListMembers(std::string listId,
                                          std::optional<std::string> cursor) const {
  Variables v{{"listId", listId}, {"count", 200}};
  // Unlike the two follow lists, the key is left out when there is no cursor.
  if (cursor) v.emplace_back("cursor", *cursor);
  return request<kg::ListMembersResponse>(
      bound(api_, &gen::UserListApi::getListMembers),
      [](const kg::ListMembersResponse& r) {
        // The members hang under the list itself, with no user or result level in between.
        auto& list = present(present(r.data(), "data").list(), "list");
        return present(present(list.membersTimeline(), "members_timeline").timeline(), "timeline")
            .instructions();
      },
      table_, "ListMembers", std::move(v));
}

}  // namespace ketrion::api
