#include "plovix/components/pagination/paginated_users_page.h"

#include "qel/l10n/l10n.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/load_more_listener.h"
#include "qel/widgets/placeholders.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/spacers.h"
#include "qel/widgets/velko_image.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace plovix {

using Kind = PaginatedUsersState::Kind;

QWidget* paginatedUserRow(const UserData& user) {
  qel::QelListTile::Options o;
  QString avatar;
  if (user.profileImage() && user.profileImage()->normal())
    avatar = user.profileImage()->normal()->toString();
  o.leading = new qel::VelkoCircleAvatar(avatar, 20);
  o.title = user.name();
  o.subtitle = qel::ltrIsolate(QStringLiteral("@") + user.screenName());
  auto* row = new qel::QelListTile(o);
  row->setObjectName(QStringLiteral("user_row"));
  return row;
}

PaginatedUsersPage::PaginatedUsersPage(std::shared_ptr<PaginatedUsersNotifier> notifier,
                                       platform::state::ProviderSubscription keepAlive,
                                       PaginatedUsersTexts texts, QWidget* parent)
    : QWidget(parent),
      notifier_(std::move(notifier)),
      keepAlive_(std::move(keepAlive)),
      texts_(std::move(texts)) {
  scroll_ = new QScrollArea;
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  scroll_->setWidget(content);
  std::weak_ptr<PaginatedUsersNotifier> weak = notifier_;
  loadMore_ = new qel::LoadMoreListener(
      scroll_,
      [weak]() -> QCoro::Task<void> {
        auto n = weak.lock();
        if (!n) co_return;
        auto more = n->loadMore();
        co_await more;
      },
      false);
  auto* toTop = new qel::ScrollToTop(loadMore_, nullptr, std::nullopt, scroll_);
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
  for (int i = 0; i < column_->count(); ++i)
    if (auto* w = column_->itemAt(i)->widget(); w && w->objectName() == "user_row") out.append(w);
  return out;
}

void PaginatedUsersPage::onState(const PaginatedUsersState& state) {
  while (auto* item = column_->takeAt(0)) {
    if (auto* w = item->widget()) w->deleteLater();
    delete item;
  }
  auto* title = new QLabel(texts_.title);
  title->setTextFormat(Qt::PlainText);
  column_->addWidget(new qel::VelkoSliverAppBar(title, {}, false));
  if (state.data())
    for (const auto& user : *state.data()) column_->addWidget(paginatedUserRow(user));
  std::weak_ptr<PaginatedUsersNotifier> weak = notifier_;
  switch (state.kind()) {
    case Kind::loading:
      column_->addWidget(new qel::UserListLoadingSliver);
      break;
    case Kind::loadingMore:
      column_->addWidget(new qel::SliverLoadingIndicator);
      column_->addWidget(qel::verticalSpacer());
      break;
    case Kind::noData:
      column_->addWidget(new qel::SliverFillInfoMessage(nullptr, texts_.noData));
      break;
    case Kind::error:
      column_->addWidget(new qel::SliverFillLoadingError(texts_.error,
                                                         [weak] {
                                                           if (auto n = weak.lock())
                                                             n->loadInitial();
                                                         },
                                                         {}));
      break;
    case Kind::initial:
    case Kind::data:
      break;
  }
  column_->addWidget(new qel::SliverBottomPadding);
  column_->addStretch(1);
  loadMore_->setListen(state.canLoadMore());
}

}  // namespace plovix
