/*
 * Shows a paged user list by following its notifier's states. onState hands the users to the list,
 * lets the scroll handler listen while a further page can be loaded, and renews the rows below
 * when the kind changes. Scrolling leads back through loadMoreOf to the notifier, whose next state
 * arrives in onState again.
 */
#include "plovix/components/pagination/paginated_users_page.h"

#include "plovix/components/legacy_user/widgets/legacy_user_list.h"
#include "plovix/components/pagination/paged_list_parts.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/segments.h"

#include <QLabel>

namespace plovix {

PaginatedUsersPage::PaginatedUsersPage(std::shared_ptr<PaginatedUsersNotifier> notifier,
                                       platform::state::ProviderSubscription keepAlive,
                                       PaginatedUsersTexts texts, QWidget* parent)
    : QWidget(parent),
      notifier_(std::move(notifier)),
      keepAlive_(std::move(keepAlive)),
      texts_(std::move(texts)) {
  auto* title = new QLabel(texts_.title);
  // By default a QLabel guesses the format and would render a title containing markup as rich
  // text.
  title->setTextFormat(Qt::PlainText);
  list_ = new LegacyUserList({}, {new qel::VelkoSliverAppBar(title, {}, false)}, {});
  loadMore_ = framePagedList(this, list_, loadMoreOf(notifier_));
  // Comes last because onState uses list_ and loadMore_. The callback captures this, so the
  // destructor has to remove it.
  listenerId_ = notifier_->addListener([this](const PaginatedUsersState& s) { onState(s); }, true);
}

PaginatedUsersPage::~PaginatedUsersPage() {
  if (listenerId_ >= 0) notifier_->removeListener(listenerId_);
}

QList<QWidget*> PaginatedUsersPage::rows() const {
  QList<QWidget*> out;
  for (int i = 0; i < list_->itemCount(); ++i)
    if (auto* w = list_->itemWidget(i)) out.append(w);
  return out;
}

void PaginatedUsersPage::onState(const PaginatedUsersState& state) {
  // States without data, such as loading, empty the list; loadingMore carries its data, so the
  // users stay visible.
  list_->setUsers(state.data() ? *state.data() : QList<UserData>());
  loadMore_->setListen(state.canLoadMore());
  const int kind = static_cast<int>(state.kind());
  if (kind == shownKind_) return;
  shownKind_ = kind;
  list_->setEndSegments(pagedUsersEnd(
      state.kind(), [this] { return new qel::SliverFillInfoMessage(nullptr, texts_.noData); },
      texts_.error, [this] { notifier_->loadInitial(); }));
}

}  // namespace plovix
