/*
 * Builds the signed-in user's likes page: MyLikesPageTimeline gives the base two functions to call
 * with the user, and MyLikesPage fills itself with the resulting widget.
 */
#include "plovix/components/mylikes/my_likes_page.h"

#include "plovix/components/timeline/provider/bookmarks_likes_provider.h"
#include "plovix/components/timeline/widgets/bookmarks_likes_views.h"
#include "plovix/core/misc/language_change.h"
#include "qel/l10n/l10n.h"

namespace plovix {

// The first function gives the notifier that load-all walks, the second the timeline shown. Both
// run while the base is being constructed, so neither may touch members of this class.
MyLikesPageTimeline::MyLikesPageTimeline(platform::state::ProviderContainer& container,
                                         QWidget* parent)
    : KeptTweetsTimeline(container, qel::S::current().likes(),
                         {[&container](const UserData& user) {
                            return container.read(likesTimelineProvider(user.id())->notifier());
                          },
                          [&container](const UserData& user) -> QWidget* {
                            return likesTimeline(container, user);
                          }},
                         parent) {
  setObjectName(QStringLiteral("MyLikesPageTimeline"));
}

MyLikesPage::MyLikesPage(platform::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("MyLikesPage"));
  showKeptTimeline(this, new MyLikesPageTimeline(container));
  followTitle(this, &qel::S::likes);
}

}  // namespace plovix
