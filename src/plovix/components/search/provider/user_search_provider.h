#pragma once
// The people search: the users the service's search finds for a query,
// page by page. The latest search wins; a further page that fails keeps
// the users already found.

#include "platform/async/lifetime.h"
#include "platform/logging/logger.h"
#include "platform/state/core.h"
#include "platform/state/providers.h"
#include "plovix/api/twitter/data/user_data.h"
#include "plovix/components/pagination/paginated_state.h"
#include "plovix/components/timeline/provider/request_lock.h"

#include <QCoroTask>
#include <QList>

namespace plovix {

class UsersSearchData {
 public:
  UsersSearchData() = default;
  UsersSearchData(QList<UserData> users, QString query)
      : users_(std::move(users)), query_(std::move(query)) {}
  const QList<UserData>& users() const { return users_; }
  const QString& query() const { return query_; }
  bool operator==(const UsersSearchData&) const = default;
  QString toString() const;

 private:
  QList<UserData> users_;
  QString query_;
};

using UserSearchState = PaginatedState<UsersSearchData>;

class UserSearchNotifier : public platform::state::StateNotifier<UserSearchState>,
                           public platform::LoggerMixin {
 public:
  explicit UserSearchNotifier(platform::state::Ref ref)
      : StateNotifier(UserSearchState::initial()), ref_(std::move(ref)) {}

  // A new search; its first page replaces any earlier result.
  QCoro::Task<void> search(QString query);
  // The next page, at most once a second.
  QCoro::Task<void> loadMore();
  // The query of the last search started; none before the first.
  const std::optional<QString>& lastQuery() const { return lastQuery_; }

  void dispose() override;

 private:
  platform::state::Ref ref_;
  RequestLock lock_;
  platform::Lifetime lifetime_;
  std::optional<QString> lastQuery_;
};

extern const platform::state::StateNotifierProvider<UserSearchNotifier> userSearchProvider;

}  // namespace plovix
