#pragma once
// One paged list of users: the bar with the title, the users' cards, and
// below them the placeholder rows, the loading indicator, the no-data text
// or the error with retry; the next page loads as the list nears its end.

#include "platform/state/container.h"
#include "plovix/components/pagination/paginated_users_notifier.h"

#include <QWidget>

#include <functional>
#include <utility>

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
  // The notifier as its provider holds it now.
  using CurrentNotifier = std::function<std::shared_ptr<PaginatedUsersNotifier>()>;
  PaginatedUsersPage(CurrentNotifier notifier, PaginatedUsersTexts texts,
                     QWidget* parent = nullptr);

  // Follows the provider's state and acts on its current notifier, also
  // after the provider builds a new one.
  template <class P>
  static PaginatedUsersPage* of(platform::state::ProviderContainer& container, const P& provider,
                                PaginatedUsersTexts texts, QWidget* parent = nullptr) {
    auto current = [&container, p = &provider,
                    keep = provider.member()]() -> std::shared_ptr<PaginatedUsersNotifier> {
      return container.read(p->notifier());
    };
    auto* page = new PaginatedUsersPage(std::move(current), std::move(texts), parent);
    // The subscription is the page's: it ends with it.
    page->subscription_ = container.listen(
        provider, [page](const PaginatedUsersState& s) { page->onState(s); }, true);
    return page;
  }

  LegacyUserList* list() const { return list_; }
  // The user cards built now, in order.
  QList<QWidget*> rows() const;

 private:
  void onState(const PaginatedUsersState& state);

  CurrentNotifier notifier_;
  platform::state::ProviderSubscription subscription_;
  PaginatedUsersTexts texts_;
  LegacyUserList* list_;
  qel::LoadMoreHandler* loadMore_;
  std::pair<int, bool> shownKind_{-1, false};
};

}  // namespace plovix
