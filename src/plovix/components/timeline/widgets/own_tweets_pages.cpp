/*
 * Builds the pages for the signed-in user's bookmarks, likes and own tweets from one shared
 * layout, an app bar above a timeline body. Each page constructor looks up its notifier and builds
 * its body first, then hands both to the base constructor, which lays them out. A null notifier
 * stands for no signed-in user and leaves the page empty. The bar's button runs a coroutine that
 * fetches everything through that notifier behind a loading overlay.
 */
#include "plovix/components/timeline/widgets/own_tweets_pages.h"

#include "platform/state/container.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/timeline/provider/bookmarks_likes_provider.h"
#include "plovix/components/timeline/provider/user_timeline_provider.h"
#include "plovix/components/timeline/widgets/bookmarks_likes_views.h"
#include "plovix/components/timeline/widgets/other_timeline_views.h"
#include "plovix/components/tweet/widgets/tweet_icons.h"
#include "plovix/core/services/message_service.h"
#include "qel/l10n/s.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/segments.h"

#include <QVBoxLayout>

namespace plovix {

using platform::state::ProviderContainer;

namespace {

// Shows the loading overlay while every page is fetched; GetAll updates its
// text and closes it itself when a page fails.
QCoro::Task<void> loadAll(std::weak_ptr<StoredTweetsTimelineNotifier> weak, ToastUtils toasts) {
  // The local shared pointer lives in the coroutine frame, so the notifier outlasts every
  // suspension below even if its other owners let go. If it is already gone, nothing is shown.
  auto notifier = weak.lock();
  if (!notifier) co_return;
  toasts.showLoading(QString());
  auto all = notifier->GetAll();
  if (co_await all) {
    auto close = toasts.closeShowLoading();
    co_await close;
  }
}

// The pages need a signed-in user.
std::optional<UserData> signedIn(ProviderContainer& container) {
  return container.read(authenticationStateProvider).user();
}

// A template because each provider family has its own type; the notifiers convert to their common
// base. Null means no user, which the base constructor checks for.
template <class P>
std::shared_ptr<StoredTweetsTimelineNotifier> notifierOf(ProviderContainer& container,
                                                         const P& family) {
  const auto user = signedIn(container);
  if (!user) return nullptr;
  return container.read(family(user->id())->notifier());
}

}  // namespace

OwnTweetsPage::OwnTweetsPage(ProviderContainer& container, const QString& title,
                             std::shared_ptr<StoredTweetsTimelineNotifier> notifier,
                             QWidget* body) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (!notifier) {
    // The body was built before this constructor ran and enters no layout here, so it has to be
    // deleted by hand.
    delete body;
    return;
  }
  // The button's callback holds only a weak pointer, so an open page does not by itself keep the
  // notifier alive through it.
  std::weak_ptr<StoredTweetsTimelineNotifier> weak = notifier;
  const ToastUtils toasts = container.read(toastUtilsProvider);
  auto* loadAllButton = qel::QelButton::transparent(
      new TweetIcon(icons::material(QStringLiteral("cloud_download")), 24, QColor()), nullptr,
      [weak, toasts] { loadAll(weak, toasts); });
  loadAllButton->setObjectName(QStringLiteral("loadAllButton"));
  auto* bar = new qel::VelkoSliverAppBar(
      new qel::ThemedText(title, qel::TextRole::titleLarge, Qt::AlignLeft | Qt::AlignVCenter),
      {loadAllButton}, false);
  column->addWidget(bar);
  column->addWidget(new qel::VelkoScaffold(body, true), 1);
}

BookMarkPage::BookMarkPage(ProviderContainer& container)
    : OwnTweetsPage(container, qel::S::current().bookmarks(),
                    notifierOf(container, bookMarksTimelineProvider),
                    bookMarksTimeline(container)) {
  setObjectName(QStringLiteral("BookMarkPage"));
}

// The plain widget stands in when nobody is signed in, since dereferencing the empty optional
// would be undefined; the base constructor then deletes it.
MyLikesPage::MyLikesPage(ProviderContainer& container)
    : OwnTweetsPage(
          container, qel::S::current().likes(), notifierOf(container, likesTimelineProvider),
          signedIn(container) ? likesTimeline(container, *signedIn(container)) : new QWidget) {
  setObjectName(QStringLiteral("MyLikesPage"));
}

MyTweetsPage::MyTweetsPage(ProviderContainer& container)
    : OwnTweetsPage(
          container, QStringLiteral("My Tweets"), notifierOf(container, userTimelineProvider),
          signedIn(container) ? userTimeline(container, *signedIn(container)) : new QWidget) {
  setObjectName(QStringLiteral("MyTweetsPage"));
}

}  // namespace plovix
