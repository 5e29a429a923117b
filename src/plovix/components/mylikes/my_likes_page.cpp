#include "plovix/components/mylikes/my_likes_page.h"

#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/timeline/provider/bookmarks_likes_provider.h"
#include "plovix/components/timeline/widgets/bookmarks_likes_views.h"
#include "qel/l10n/l10n.h"

namespace plovix {

namespace {
std::optional<UserData> signedIn(platform::state::ProviderContainer& container) {
  return container.read(authenticationStateProvider).user();
}
std::shared_ptr<StoredTweetsTimelineNotifier> notifierOf(
    platform::state::ProviderContainer& container) {
  const auto user = signedIn(container);
  if (!user) return nullptr;
  return container.read(likesTimelineProvider(user->id())->notifier());
}
QWidget* body(platform::state::ProviderContainer& container) {
  const auto user = signedIn(container);
  if (!user) return new QWidget;
  return likesTimeline(container, *user);
}
}  // namespace

MyLikesPage::MyLikesPage(platform::state::ProviderContainer& container, QWidget* parent)
    : KeptTweetsPage(container, qel::S::current().likes(), notifierOf(container), body(container),
                     parent) {
  setObjectName(QStringLiteral("MyLikesPage"));
}

}  // namespace plovix
