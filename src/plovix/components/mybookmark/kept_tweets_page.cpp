#include "plovix/components/mybookmark/kept_tweets_page.h"

#include "platform/state/container.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/list/widgets/local_list_widgets.h"
#include "plovix/components/timeline/provider/stored_tweets_timeline.h"
#include "plovix/core/services/message_service.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/segments.h"

#include <QVBoxLayout>

namespace plovix {

using platform::state::ProviderContainer;

QCoro::Task<bool> loadAllKeptTweets(ProviderContainer& container,
                                    std::shared_ptr<StoredTweetsTimelineNotifier> notifier) {
  const MessageService toasts = container.read(messageServiceProvider);
  toasts.showLoading(QString());
  auto all = notifier->GetAll();
  const bool done = co_await all;
  // A failed walk has closed the overlay and said why.
  if (done) {
    auto close = toasts.closeShowLoading();
    co_await close;
  }
  co_return done;
}

namespace {
std::optional<UserData> signedInUser(ProviderContainer& container) {
  return container.read(authenticationStateProvider).user();
}
}  // namespace

KeptTweetsPage::KeptTweetsPage(ProviderContainer& container, const QString& title,
                               const ForUser& parts, QWidget* parent)
    : KeptTweetsPage(container, title,
                     signedInUser(container) ? parts.notifier(*signedInUser(container)) : nullptr,
                     signedInUser(container) ? parts.body(*signedInUser(container)) : new QWidget,
                     parent) {}

KeptTweetsPage::KeptTweetsPage(ProviderContainer& container, const QString& title,
                               std::shared_ptr<StoredTweetsTimelineNotifier> notifier,
                               QWidget* body, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (!notifier) {
    delete body;
    return;
  }
  std::weak_ptr<StoredTweetsTimelineNotifier> weak = notifier;
  auto* button = qel::QelButton::transparent(new ThemedGlyph(QStringLiteral("cloud_download"), 24),
                                             nullptr, [&container, weak] {
                                               if (auto n = weak.lock())
                                                 loadAllKeptTweets(container, n);
                                             });
  button->setObjectName(QStringLiteral("loadAll"));
  button->setToolTip(QStringLiteral("load all"));
  loadAll_ = button;
  auto* bar = new qel::VelkoSliverAppBar(
      new qel::ThemedText(title, qel::TextRole::titleLarge, Qt::AlignLeft | Qt::AlignVCenter),
      {button}, false);
  auto* page = new QWidget;
  auto* pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(0, 0, 0, 0);
  pageColumn->setSpacing(0);
  pageColumn->addWidget(bar);
  pageColumn->addWidget(body, 1);
  column->addWidget(new qel::VelkoScaffold(page, true));
}

}  // namespace plovix
