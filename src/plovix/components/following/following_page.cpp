/*
 * Builds the page of followed users from the shared paged users page, which gets the provider for
 * this user id, the texts and the parent.
 */
#include "plovix/components/following/following_page.h"

#include "plovix/components/pagination/paginated_users_page.h"
#include "plovix/components/pagination/users_of_provider.h"
#include "qel/l10n/s.h"

namespace plovix {

PaginatedUsersPage* followingPage(platform::state::ProviderContainer& container,
                                  const QString& userId, QWidget* parent) {
  // The catalogue texts are fixed here, when the page is built.
  auto* page = PaginatedUsersPage::of(
      container, *followingProvider(userId),
      {qel::S::current().following(), QStringLiteral("no following users exist"),
       qel::S::current().errorLoading()},
      parent);
  page->setObjectName(QStringLiteral("FollowingPage"));
  return page;
}

}  // namespace plovix
