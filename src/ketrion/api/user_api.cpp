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

QCoro::Task<std::shared_ptr<const UserApiUtilsResponse>> lookUp(gen::UserApi api, Table table,
                                                                Variables variables) {
  auto pending = api.getUserByScreenName(readInput(*table, "UserByScreenName", variables));
  TypedResponse<kg::UserResponse> response = co_await pending;
  auto& results =
      present(present(bodyOf(response, "UserByScreenName").data(), "data").user(), "user");
  auto header = buildHeader(response.response->headers);
  auto raw = UserApiUtilsRaw::create([&](auto& b) { b.response(response.response); });
  co_return UserApiUtilsResponse::create(
      [&](auto& b) { b.raw(raw).header(header).data(results.result()); });
}

const InstructionList& followInstructions(const kg::FollowResponse& r) {
  auto& result = present(present(present(r.data(), "data").user(), "user").result(), "result");
  return present(present(result.timeline(), "timeline").timeline(), "timeline").instructions();
}

}  // namespace

QCoro::Task<std::shared_ptr<const UserApiUtilsResponse>> UserApiUtils::getUserByScreenName(
    std::string screenName) const {
  return lookUp(api_, table_, {{"screen_name", screenName}});
}

template <class R>
UserPage UserListApiUtils::request(gen::GetCall<R> call,
                                   std::function<InstructionList(const R&)> path, Table table,
                                   std::string operation, Variables variables) {
  auto pending = call(readInput(*table, operation, variables));
  TypedResponse<R> response = co_await pending;
  co_return userPage(response.response, path(bodyOf(response, operation)));
}

#define KETRION_CALL(R, method) \
  gen::GetCall<kg::R>([api = api_](gen::GetParams p) { return api.method(std::move(p)); })

namespace {
kg::JsonValue orNull(const std::optional<std::string>& c) {
  return c ? kg::JsonValue(*c) : kg::JsonValue(nullptr);
}
}  // namespace

UserPage UserListApiUtils::getFollowers(std::string userId,
                                        std::optional<std::string> cursor) const {
  return request<kg::FollowResponse>(
      KETRION_CALL(FollowResponse, getFollowers), followInstructions, table_, "Followers",
      {{"userId", userId}, {"count", 200}, {"cursor", orNull(cursor)}});
}

UserPage UserListApiUtils::getFollowing(std::string userId,
                                        std::optional<std::string> cursor) const {
  return request<kg::FollowResponse>(
      KETRION_CALL(FollowResponse, getFollowing), followInstructions, table_, "Following",
      {{"userId", userId}, {"count", 200}, {"cursor", orNull(cursor)}});
}

UserPage UserListApiUtils::getListMembers(std::string listId,
                                          std::optional<std::string> cursor) const {
  Variables v{{"listId", listId}, {"count", 200}};
  if (cursor) v.emplace_back("cursor", *cursor);
  return request<kg::ListMembersResponse>(
      KETRION_CALL(ListMembersResponse, getListMembers),
      [](const kg::ListMembersResponse& r) {
        auto& list = present(present(r.data(), "data").list(), "list");
        return present(present(list.membersTimeline(), "members_timeline").timeline(), "timeline")
            .instructions();
      },
      table_, "ListMembers", std::move(v));
}

#undef KETRION_CALL

}  // namespace ketrion::api
