#include "plovix/components/pagination/paginated_users_page.h"

#include "plovix/components/legacy_user/widgets/legacy_user_list.h"
#include "qel/widgets/placeholders.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/spacers.h"

#include <QLabel>
#include <QVBoxLayout>

namespace plovix {

using Kind = PaginatedUsersState::Kind;

PaginatedUsersPage::PaginatedUsersPage(std::shared_ptr<PaginatedUsersNotifier> notifier,
                                       platform::state::ProviderSubscription keepAlive,
                                       PaginatedUsersTexts texts, QWidget* parent)
    : QWidget(parent),
      notifier_(std::move(notifier)),
      keepAlive_(std::move(keepAlive)),
      texts_(std::move(texts)) {
  auto* title = new QLabel(texts_.title);
  title->setTextFormat(Qt::PlainText);
  list_ = new LegacyUserList({}, {new qel::VelkoSliverAppBar(title, {}, false)}, {});
  std::weak_ptr<PaginatedUsersNotifier> weak = notifier_;
  loadMore_ = new qel::LoadMoreHandler(
      list_, list_,
      [weak]() -> QCoro::Task<void> {
        auto n = weak.lock();
        if (!n) co_return;
        auto more = n->loadMore();
        co_await more;
      },
      false);
  auto* toTop = new qel::ScrollToTop(loadMore_, nullptr, std::nullopt, list_);
  auto* frame = new qel::VelkoScaffold(new qel::ScrollDirectionListener(toTop), true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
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
  list_->setUsers(state.data() ? *state.data() : QList<UserData>());
  loadMore_->setListen(state.canLoadMore());
  const int kind = static_cast<int>(state.kind());
  if (kind == shownKind_) return;
  shownKind_ = kind;
  QList<QWidget*> end;
  std::weak_ptr<PaginatedUsersNotifier> weak = notifier_;
  switch (state.kind()) {
    case Kind::loading:
      end.append(new qel::UserListLoadingSliver);
      break;
    case Kind::loadingMore:
      end.append(new qel::SliverLoadingIndicator);
      end.append(qel::verticalSpacer());
      break;
    case Kind::noData:
      end.append(new qel::SliverFillInfoMessage(nullptr, texts_.noData));
      break;
    case Kind::error:
      end.append(new qel::SliverFillLoadingError(texts_.error,
                                                 [weak] {
                                                   if (auto n = weak.lock()) n->loadInitial();
                                                 },
                                                 {}));
      break;
    case Kind::initial:
    case Kind::data:
      break;
  }
  end.append(new qel::SliverBottomPadding);
  for (const auto& old : list_->endSegments())
    if (old) old->hide();
  list_->setEndSegments(end);
}

}  // namespace plovix
