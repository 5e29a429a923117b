/*
 * Builds the followers page by handing the shared paged users page the provider for one user id,
 * so this function adds only the texts and the object name.
 */
#include "plovix/components/followers/followers_page.h"

#include "plovix/components/pagination/paginated_users_page.h"
#include "plovix/components/pagination/users_of_provider.h"
#include "qel/l10n/s.h"

namespace plovix {

PaginatedUsersPage* followersPage(platform::state::ProviderContainer& container,
                                  const QString& userId, QWidget* parent) {
  // The two catalogue texts are read at this call, in the language current then.
  auto* page =
      PaginatedUsersPage::of(container, *followersProvider(userId),
                             {qel::S::current().follower(), QStringLiteral("no followers exist"),
                              qel::S::current().errorLoading()},
                             parent);
  page->setObjectName(QStringLiteral("FollowersPage"));
  return page;
}

}  // namespace plovix
