/*
 * Gives the shared users pagination its source for one list: the base class declares request(),
 * and the notifier answers it for the list id it was built with, which is also the family's key.
 */
#pragma once
// The members of one list, page by page.

#include "platform/state/family.h"
#include "plovix/components/pagination/paginated_users_notifier.h"

namespace plovix {

class ListsMembersNotifier : public PaginatedUsersNotifier {
 public:
  ListsMembersNotifier(platform::state::Ref ref, QString listId)
      : PaginatedUsersNotifier(std::move(ref)), listId_(std::move(listId)) {}
  const QString& listId() const { return listId_; }

 protected:
  QCoro::Task<UsersPage> request(std::optional<QString> cursor) override;

 private:
  QString listId_;
};

extern const platform::state::Family<platform::state::StateNotifierProvider<ListsMembersNotifier>,
                                     QString>
    listMembersProvider;

}  // namespace plovix
