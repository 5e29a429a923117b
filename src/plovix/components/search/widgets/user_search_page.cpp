/*
 * Shows the users found for one query and keeps the list in step with the search notifier. The
 * constructor builds the list, starts listening, and lets the event loop start the search once it
 * has returned. Each state then goes through onState, which updates the rows, the load-more switch
 * and the segment after the rows.
 */
#include "plovix/components/search/widgets/user_search_page.h"

#include "plovix/components/legacy_user/widgets/legacy_user_list.h"
#include "plovix/components/pagination/paged_list_parts.h"
#include "qel/widgets/segments.h"

#include <QTimer>

namespace plovix {

using Kind = UserSearchState::Kind;

UserSearchPage::UserSearchPage(platform::state::ProviderContainer& container,
                               std::optional<QString> query, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("UserSearchPage"));
  keepAlive_ = container.listen(userSearchProvider, [](const auto&) {});
  notifier_ = container.read(userSearchProvider.notifier());
  list_ = new LegacyUserList({}, {}, {});
  loadMore_ = framePagedList(this, list_, loadMoreOf(notifier_));
  // onState uses list_ and loadMore_, so both must exist before the listener is added.
  listenerId_ = notifier_->addListener([this](const UserSearchState& s) { onState(s); }, true);
  // Built once per page: a rebuild of what it shows asks nothing again.
  QTimer::singleShot(0, this, [this, q = query.value_or(QString())] { notifier_->search(q); });
}

UserSearchPage::~UserSearchPage() {
  // The listener captures this, so it must not outlive the page.
  if (listenerId_ >= 0) notifier_->removeListener(listenerId_);
}

void UserSearchPage::onState(const UserSearchState& state) {
  const QList<UserData> users = state.data() ? state.data()->users() : QList<UserData>();
  list_->setUsers(users);
  loadMore_->setListen(state.canLoadMore());
  // An empty result shows as no data.
  const Kind kind = state.is(Kind::data) && users.isEmpty() ? Kind::noData : state.kind();
  const int shown = static_cast<int>(kind);
  // Rows and load-more are updated for each state, but the end segment is replaced only when its
  // kind changes.
  if (shown_ == shown) return;
  shown_ = shown;
  list_->setEndSegments(pagedUsersEnd(
      kind,
      [] {
        return new qel::SliverFillInfoMessage(
            new qel::ThemedText(QStringLiteral("no users found"), qel::TextRole::titleLarge),
            std::nullopt);
      },
      QStringLiteral("error searching users"),
      [this] {
        if (notifier_->lastQuery()) notifier_->search(*notifier_->lastQuery());
      }));
}

}  // namespace plovix
