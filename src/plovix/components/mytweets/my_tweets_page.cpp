/*
 * Builds the page of the signed-in user's own tweets: the user timeline supplies both the notifier
 * that load-all walks and the view, and MyTweetsPage fills itself with the two combined.
 */
#include "plovix/components/mytweets/my_tweets_page.h"

#include "plovix/components/timeline/provider/user_timeline_provider.h"
#include "plovix/components/timeline/widgets/other_timeline_views.h"

namespace plovix {

// The base calls the two functions just when somebody is signed in, so user is a real account in
// both and they need no check of their own.
MyTweetsPageTimeline::MyTweetsPageTimeline(platform::state::ProviderContainer& container,
                                           QWidget* parent)
    : KeptTweetsTimeline(container, QStringLiteral("My Tweets"),
                         {[&container](const UserData& user) {
                            return container.read(userTimelineProvider(user.id())->notifier());
                          },
                          [&container](const UserData& user) -> QWidget* {
                            return userTimeline(container, user);
                          }},
                         parent) {
  setObjectName(QStringLiteral("MyTweetsPageTimeline"));
}

MyTweetsPage::MyTweetsPage(platform::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("MyTweetsPage"));
  showKeptTimeline(this, new MyTweetsPageTimeline(container));
}

}  // namespace plovix
