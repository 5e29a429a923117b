#pragma once
// One paged list of users: the bar with the title, the users' cards, and
// below them the placeholder rows, the loading indicator, the no-data text
// or the error with retry; the next page loads as the list nears its end.

#include "platform/state/container.h"
#include "plovix/components/pagination/paginated_users_notifier.h"

#include <QWidget>

namespace qel {
class LoadMoreHandler;
}

namespace plovix {

class LegacyUserList;

struct PaginatedUsersTexts {
  QString title;
  QString noData;
  QString error;
};

class PaginatedUsersPage : public QWidget {
  Q_OBJECT
 public:
  PaginatedUsersPage(std::shared_ptr<PaginatedUsersNotifier> notifier,
                     platform::state::ProviderSubscription keepAlive, PaginatedUsersTexts texts,
                     QWidget* parent = nullptr);
  ~PaginatedUsersPage() override;

  template <class P>
  static PaginatedUsersPage* of(platform::state::ProviderContainer& container, const P& provider,
                                PaginatedUsersTexts texts, QWidget* parent = nullptr) {
    auto keepAlive = container.listen(provider, [](const auto&) {});
    return new PaginatedUsersPage(container.read(provider.notifier()), std::move(keepAlive),
                                  std::move(texts), parent);
  }

  LegacyUserList* list() const { return list_; }
  // The user cards built now, in order.
  QList<QWidget*> rows() const;

 private:
  void onState(const PaginatedUsersState& state);

  std::shared_ptr<PaginatedUsersNotifier> notifier_;
  platform::state::ProviderSubscription keepAlive_;
  PaginatedUsersTexts texts_;
  int listenerId_ = -1;
  LegacyUserList* list_;
  qel::LoadMoreHandler* loadMore_;
  int shownKind_ = -1;
};

}  // namespace plovix
