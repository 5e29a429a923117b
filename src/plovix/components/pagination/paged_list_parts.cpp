/*
 * Wraps a list in the widgets that page it and makes the rows shown below its items. The rows are
 * new widgets without a parent, so the caller has to hand them to a list that takes them. Nothing
 * is remembered between calls.
 */
#include "plovix/components/pagination/paged_list_parts.h"

#include "qel/widgets/lazy_list.h"
#include "qel/widgets/placeholders.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/spacers.h"

#include <QVBoxLayout>

namespace plovix {

qel::LoadMoreHandler* framePagedList(QWidget* page, qel::LazyList* list,
                                     qel::LoadMoreHandler::LoadMore loadMore) {
  // Built from the inside out: the handler around the list, scroll-to-top around the handler, then
  // the direction listener and the scaffold, which the page's layout takes over. The handler
  // belongs to that tree; the caller gets it for setListen and must not delete it.
  auto* handler = new qel::LoadMoreHandler(list, list, std::move(loadMore), false);
  auto* toTop = new qel::ScrollToTop(handler, nullptr, std::nullopt, list);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new qel::VelkoScaffold(new qel::ScrollDirectionListener(toTop), true));
  return handler;
}

QList<QWidget*> pagedUsersEnd(PagedKind kind, const std::function<QWidget*()>& noData,
                              const QString& error, std::function<void()> retry) {
  QList<QWidget*> end;
  switch (kind) {
    case PagedKind::loading:
      end.append(new qel::UserListLoadingSliver);
      break;
    case PagedKind::loadingMore:
      end.append(new qel::SliverLoadingIndicator);
      end.append(qel::verticalSpacer());
      break;
    case PagedKind::noData:
      // noData must hold a function for this kind, as calling an empty std::function throws.
      end.append(noData());
      break;
    case PagedKind::error:
      end.append(new qel::SliverFillLoadingError(error, std::move(retry), {}));
      break;
    case PagedKind::initial:
    case PagedKind::data:
      break;
  }
  end.append(new qel::SliverBottomPadding);
  return end;
}

QList<QWidget*> pagedMoreFailedEnd(const QString& error, std::function<void()> retryMore) {
  return {new qel::LoadingError(error, std::move(retryMore), {}), new qel::SliverBottomPadding};
}

}  // namespace plovix
