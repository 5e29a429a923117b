#include "plovix/components/mytweets/my_tweets_page.h"

#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/timeline/provider/user_timeline_provider.h"
#include "plovix/components/timeline/widgets/other_timeline_views.h"

namespace plovix {

namespace {
std::optional<UserData> signedIn(platform::state::ProviderContainer& container) {
  return container.read(authenticationStateProvider).user();
}
std::shared_ptr<StoredTweetsTimelineNotifier> notifierOf(
    platform::state::ProviderContainer& container) {
  const auto user = signedIn(container);
  if (!user) return nullptr;
  return container.read(userTimelineProvider(user->id())->notifier());
}
QWidget* body(platform::state::ProviderContainer& container) {
  const auto user = signedIn(container);
  if (!user) return new QWidget;
  return userTimeline(container, *user);
}
}  // namespace

MyTweetsPage::MyTweetsPage(platform::state::ProviderContainer& container, QWidget* parent)
    : KeptTweetsPage(container, QStringLiteral("My Tweets"), notifierOf(container), body(container),
                     parent) {
  setObjectName(QStringLiteral("MyTweetsPage"));
}

}  // namespace plovix
