/*
 * Fetches a whole kept collection on request and lays out the page that offers this. The
 * constructors narrow down step by step: the first reads the signed-in user, the second turns that
 * user into a notifier and a body, and the last builds the bar with its button or, without a
 * notifier, leaves the page blank. The button runs loadAllKeptTweets on the same notifier.
 */
#include "plovix/components/mybookmark/kept_tweets_page.h"

#include "platform/state/container.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/list/widgets/local_list_widgets.h"
#include "plovix/components/timeline/provider/stored_tweets_timeline.h"
#include "plovix/components/widgets/page_parts.h"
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

KeptTweetsTimeline::KeptTweetsTimeline(ProviderContainer& container, const QString& title,
                                       const ForUser& parts, QWidget* parent)
    : KeptTweetsTimeline(container, title, parts,
                         container.read(authenticationStateProvider).user(), parent) {}

// The user was read once by the caller, so notifier and body belong to the same account. With no
// user, the plain QWidget is made just to be deleted by the next constructor.
KeptTweetsTimeline::KeptTweetsTimeline(ProviderContainer& container, const QString& title,
                                       const ForUser& parts, const std::optional<UserData>& user,
                                       QWidget* parent)
    : KeptTweetsTimeline(container, title, user ? parts.notifier(*user) : nullptr,
                         user ? parts.body(*user) : new QWidget, parent) {}

// Takes ownership of body: a null notifier deletes it, otherwise it goes into the page. loadAll_
// stays null on a blank page, so loadAllButton() can return null.
KeptTweetsTimeline::KeptTweetsTimeline(ProviderContainer& container, const QString& title,
                                       std::shared_ptr<StoredTweetsTimelineNotifier> notifier,
                                       QWidget* body, QWidget* parent)
    : QWidget(parent) {
  if (!notifier) {
    delete body;
    return;
  }
  // The callback shares ownership of the notifier but holds the container by reference, so the
  // container must outlive the page and a walk still running.
  auto* button = qel::QelButton::transparent(
      new ThemedGlyph(QStringLiteral("cloud_download"), 24), nullptr,
      [&container, notifier] { loadAllKeptTweets(container, notifier); });
  button->setObjectName(QStringLiteral("loadAll"));
  button->setToolTip(QStringLiteral("load all"));
  loadAll_ = button;
  auto* bar = new qel::VelkoSliverAppBar(
      new qel::ThemedText(title, qel::TextRole::titleLarge, Qt::AlignLeft | Qt::AlignVCenter),
      {button}, false);
  fillBarPage(this, bar, body);
}

// The layout makes page the parent of timeline, so callers may pass one without a parent. page
// must not have a layout yet.
void showKeptTimeline(QWidget* page, KeptTweetsTimeline* timeline) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(timeline);
}

}  // namespace plovix
