#pragma once
// What the paged lists share: the frame that asks for the next page as the
// list nears its end, and the rows after a user list for each state.

#include "plovix/components/pagination/paginated_state.h"
#include "qel/widgets/scroll_listeners.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace qel {
class LazyList;
}

namespace plovix {

// Fills `page` with `list` under the scaffold and the scroll-to-top button;
// `loadMore` runs as the list nears its end.
qel::LoadMoreHandler* framePagedList(QWidget* page, qel::LazyList* list,
                                     qel::LoadMoreHandler::LoadMore loadMore);

// The next page of `notifier`.
template <class N>
qel::LoadMoreHandler::LoadMore loadMoreOf(const std::shared_ptr<N>& notifier) {
  return [notifier]() -> QCoro::Task<void> { return notifier->loadMore(); };
}

// The rows after a user list: the placeholder rows while the first page
// loads, the indicator while a further one does, `noData` (made only when
// shown), or `error` with its retry; last the bottom padding.
QList<QWidget*> pagedUsersEnd(PagedKind kind, const std::function<QWidget*()>& noData,
                              const QString& error, std::function<void()> retry);
// A further page failed: `error` with `retryMore`, then the bottom padding.
QList<QWidget*> pagedMoreFailedEnd(const QString& error, std::function<void()> retryMore);
// The same for a state whose further page may have failed: then the users
// stay and `error` with `retryMore` comes below them.
template <class T>
QList<QWidget*> pagedUsersEnd(const PaginatedState<T>& state,
                              const std::function<QWidget*()>& noData, const QString& error,
                              std::function<void()> retry, std::function<void()> retryMore) {
  if (state.moreFailed()) return pagedMoreFailedEnd(error, std::move(retryMore));
  return pagedUsersEnd(state.kind(), noData, error, std::move(retry));
}

}  // namespace plovix
