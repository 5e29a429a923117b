#include "plovix/components/search/widgets/user_search_page.h"

#include "plovix/components/legacy_user/widgets/legacy_user_list.h"
#include "qel/widgets/placeholders.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/spacers.h"

#include <QTimer>
#include <QVBoxLayout>

namespace plovix {

using Kind = UserSearchState::Kind;

UserSearchPage::UserSearchPage(platform::state::ProviderContainer& container,
                               std::optional<QString> query, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("UserSearchPage"));
  keepAlive_ = container.listen(userSearchProvider, [](const auto&) {});
  notifier_ = container.read(userSearchProvider.notifier());
  list_ = new LegacyUserList({}, {}, {});
  std::weak_ptr<UserSearchNotifier> weak = notifier_;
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
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new qel::VelkoScaffold(new qel::ScrollDirectionListener(toTop), true));
  listenerId_ = notifier_->addListener([this](const UserSearchState& s) { onState(s); }, true);
  // Built once per page: a rebuild of what it shows asks nothing again.
  QTimer::singleShot(0, this, [weak, q = query.value_or(QString())] {
    if (auto n = weak.lock()) n->search(q);
  });
}

UserSearchPage::~UserSearchPage() {
  if (listenerId_ >= 0) notifier_->removeListener(listenerId_);
}

void UserSearchPage::onState(const UserSearchState& state) {
  const QList<UserData> users = state.data() ? state.data()->users() : QList<UserData>();
  list_->setUsers(users);
  loadMore_->setListen(state.canLoadMore());
  const bool emptyData = state.is(Kind::data) && users.isEmpty();
  // The segments change with the kind, and with an empty result.
  const int shown = static_cast<int>(state.kind()) * 2 + (emptyData ? 1 : 0);
  if (shown_ == shown) return;
  shown_ = shown;
  QList<QWidget*> end;
  std::weak_ptr<UserSearchNotifier> weak = notifier_;
  switch (state.kind()) {
    case Kind::loading:
      end.append(new qel::UserListLoadingSliver);
      break;
    case Kind::loadingMore:
      end.append(new qel::SliverLoadingIndicator);
      end.append(qel::verticalSpacer());
      break;
    case Kind::noData:
      end.append(new qel::SliverFillInfoMessage(
          new qel::ThemedText(QStringLiteral("no users found"), qel::TextRole::titleLarge),
          std::nullopt));
      break;
    case Kind::error:
      end.append(new qel::SliverFillLoadingError(QStringLiteral("error searching users"),
                                                 [weak] {
                                                   auto n = weak.lock();
                                                   if (n && n->lastQuery())
                                                     n->search(*n->lastQuery());
                                                 },
                                                 {}));
      break;
    case Kind::data:
      if (emptyData)
        end.append(new qel::SliverFillInfoMessage(
            new qel::ThemedText(QStringLiteral("no users found"), qel::TextRole::titleLarge),
            std::nullopt));
      break;
    case Kind::initial:
      break;
  }
  end.append(new qel::SliverBottomPadding);
  for (const auto& old : list_->endSegments())
    if (old) old->hide();
  list_->setEndSegments(end);
}

}  // namespace plovix
