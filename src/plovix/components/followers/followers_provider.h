/*
 * Declares a notifier that keeps one user id and supplies the page request its paging base class
 * leaves to it, and a provider family keyed by that id.
 */
#pragma once
// The users following a user, page by page.

#include "platform/state/family.h"
#include "plovix/components/pagination/paginated_users_notifier.h"

namespace plovix {

class FollowersNotifier : public PaginatedUsersNotifier {
 public:
  FollowersNotifier(platform::state::Ref ref, QString userId)
      : PaginatedUsersNotifier(std::move(ref)), userId_(std::move(userId)) {}
  const QString& userId() const { return userId_; }

 protected:
  // The cursor is empty when there is no position to continue from.
  QCoro::Task<UsersPage> request(std::optional<QString> cursor) override;

 private:
  QString userId_;
};

extern const platform::state::Family<platform::state::StateNotifierProvider<FollowersNotifier>,
                                     QString>
    followersProvider;

}  // namespace plovix
