#pragma once
// The users of one account or list, page by page: its followers, the
// accounts it follows, a list's members. One notifier per id.

#include "ketrion/api/user_api.h"
#include "platform/state/family.h"
#include "plovix/components/pagination/paginated_users_notifier.h"

#include <functional>

namespace plovix {

class UsersOfNotifier : public PaginatedUsersNotifier {
 public:
  // One page of the users of `id`, after `cursor` (none for the first).
  using Request =
      std::function<ketrion::api::UserPage(const ketrion::api::UserListApiUtils& api,
                                           std::string id, std::optional<std::string> cursor)>;

  UsersOfNotifier(platform::state::Ref ref, Request request, QString id)
      : PaginatedUsersNotifier(std::move(ref)), request_(std::move(request)), id_(std::move(id)) {}
  const QString& id() const { return id_; }

 protected:
  QCoro::Task<UsersPage> request(std::optional<QString> cursor) override;

 private:
  Request request_;
  QString id_;
};

using UsersOfProvider =
    platform::state::Family<platform::state::StateNotifierProvider<UsersOfNotifier>, QString>;

// By user id.
extern const UsersOfProvider followersProvider;
extern const UsersOfProvider followingProvider;
// By list id.
extern const UsersOfProvider listMembersProvider;

}  // namespace plovix
