#include "plovix/components/pagination/paginated_users_page.h"

#include "plovix/components/legacy_user/widgets/legacy_user_list.h"
#include "plovix/components/pagination/paged_list_parts.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/segments.h"

#include <QLabel>

namespace plovix {

PaginatedUsersPage::PaginatedUsersPage(CurrentNotifier notifier, PaginatedUsersTexts texts,
                                       QWidget* parent)
    : QWidget(parent), notifier_(std::move(notifier)), texts_(std::move(texts)) {
  auto* title = new QLabel(texts_.title);
  title->setTextFormat(Qt::PlainText);
  list_ = new LegacyUserList({}, {new qel::VelkoSliverAppBar(title, {}, false)}, {});
  loadMore_ = framePagedList(this, list_, [this]() -> QCoro::Task<void> {
    auto more = notifier_()->loadMore();
    co_await more;
  });
}

QList<QWidget*> PaginatedUsersPage::rows() const {
  QList<QWidget*> out;
  for (int i = 0; i < list_->itemCount(); ++i)
    if (auto* w = list_->itemWidget(i)) out.append(w);
  return out;
}

void PaginatedUsersPage::onState(const PaginatedUsersState& state) {
  list_->setUsers(state.data() ? *state.data() : QList<UserData>());
  loadMore_->setListen(state.canLoadMore());
  const std::pair shown{static_cast<int>(state.kind()), state.moreFailed()};
  if (shown == shownKind_) return;
  shownKind_ = shown;
  list_->setEndSegments(pagedUsersEnd(
      state, [this] { return new qel::SliverFillInfoMessage(nullptr, texts_.noData); },
      texts_.error, [this] { notifier_()->loadInitial(); }, [this] { notifier_()->retryMore(); }));
}

}  // namespace plovix
