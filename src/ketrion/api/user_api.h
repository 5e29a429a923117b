/*
 * Both classes pair a generated API object with the operation table and hold no other state. Their
 * methods are const, so one object can serve repeated calls, with the cursor passed in by the
 * caller each time.
 */
#pragma once

// The user lookup by screen name and the pages of users (followers,
// following, list members).

#include "ketrion/api/read_core.h"
#include "ketrion/gen/get_api.h"
#include "ketrion/model/user.h"

#include <QCoroTask>

#include <optional>

namespace ketrion::api {

using UserPage = QCoro::Task<std::shared_ptr<const UserListApiUtilsResponse>>;

class UserApiUtils {
 public:
  UserApiUtils(gen::UserApi api, Table table) : api_(std::move(api)), table_(std::move(table)) {}
  QCoro::Task<std::shared_ptr<const UserApiUtilsResponse>> getUserByScreenName(
      std::string screenName) const;

 private:
  gen::UserApi api_;
  Table table_;
};

class UserListApiUtils {
 public:
  UserListApiUtils(gen::UserListApi api, Table table)
      : api_(std::move(api)), table_(std::move(table)) {}
  UserPage getFollowers(std::string userId, std::optional<std::string> cursor) const;
  UserPage getFollowing(std::string userId, std::optional<std::string> cursor) const;
  UserPage getListMembers(std::string listId,
                          std::optional<std::string> cursor = std::nullopt) const;

  // Static, so it works from its arguments alone. The definition is in the source file, so using
  // it elsewhere with another R needs an explicit instantiation there.
  template <class R>
  static UserPage request(gen::GetCall<R> call, std::function<InstructionList(const R&)> path,
                          Table table, std::string operation, Variables variables);

 private:
  gen::UserListApi api_;
  Table table_;
};

}  // namespace ketrion::api
