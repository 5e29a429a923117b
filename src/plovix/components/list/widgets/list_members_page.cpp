/*
 * Sets up the shared users page for one list: the list id picks the provider that supplies the
 * members, while the name goes only into the title, and the other two texts stand for an empty
 * result and a failed load.
 */
#include "plovix/components/list/widgets/list_members_page.h"

#include "plovix/components/pagination/paginated_users_page.h"
#include "plovix/components/pagination/users_of_provider.h"
#include "qel/l10n/s.h"

namespace plovix {

PaginatedUsersPage* listMembersPage(platform::state::ProviderContainer& container,
                                    const QString& listId, const QString& name, QWidget* parent) {
  auto* page =
      PaginatedUsersPage::of(container, *listMembersProvider(listId),
                             {name + QStringLiteral(" members"), QStringLiteral("no members found"),
                              qel::S::current().errorLoading()},
                             parent);
  page->setObjectName(QStringLiteral("ListMembersPage"));
  return page;
}

}  // namespace plovix
