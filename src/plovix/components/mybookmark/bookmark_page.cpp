/*
 * Builds the signed-in user's bookmarks page: BookMarkTimeline hands the shared base a title, the
 * notifier that stores the tweets and the timeline showing them, and BookMarkPage fills itself
 * with that widget.
 */
#include "plovix/components/mybookmark/bookmark_page.h"

#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/timeline/provider/bookmarks_likes_provider.h"
#include "plovix/components/timeline/widgets/bookmarks_likes_views.h"
#include "plovix/core/misc/language_change.h"
#include "qel/l10n/l10n.h"

namespace plovix {

namespace {
// Null when nobody is signed in; the base then deletes the body it was given and stays blank,
// without a load-all button.
std::shared_ptr<StoredTweetsTimelineNotifier> notifierOf(
    platform::state::ProviderContainer& container) {
  const auto user = container.read(authenticationStateProvider).user();
  if (!user) return nullptr;
  return container.read(bookMarksTimelineProvider(user->id())->notifier());
}
}  // namespace

// The likes and own-tweets pages pass functions that run once a user is known; here notifier and
// body are made up front, before the base checks for a user.
BookMarkTimeline::BookMarkTimeline(platform::state::ProviderContainer& container, QWidget* parent)
    : KeptTweetsTimeline(container, qel::S::current().bookmarks(), notifierOf(container),
                         bookMarksTimeline(container), parent) {
  setObjectName(QStringLiteral("BookMarkTimeline"));
}

BookMarkPage::BookMarkPage(platform::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("BookMarkPage"));
  showKeptTimeline(this, new BookMarkTimeline(container));
  followTitle(this, &qel::S::bookmarks);
}

}  // namespace plovix
