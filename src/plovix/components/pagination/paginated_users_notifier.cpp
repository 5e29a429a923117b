/*
 * Turns the service's user pages into list states: the first page replaces the list, later ones
 * are appended. usersOf and bottomCursorOf answer missing parts of a page with an empty list and
 * "", and a "" cursor stops the paging.
 */
#include "plovix/components/pagination/paginated_users_notifier.h"

#include "ketrion/model/user_list.h"
#include "plovix/core/services/error_handler.h"

namespace plovix {

// Entries without a user are skipped, so a page made up of such entries counts as empty and ends
// the list.
QList<UserData> usersOf(const UsersPage& page) {
  QList<UserData> users;
  if (!page || !page->data()) return users;
  for (const auto& item : *page->data())
    if (item && item->user()) users.append(UserData::fromV3(*item->user()));
  return users;
}

QString bottomCursorOf(const UsersPage& page) {
  if (!page || !page->cursor() || !page->cursor()->bottom()) return {};
  return QString::fromStdString(page->cursor()->bottom()->value());
}

void PaginatedUsersNotifier::onInitialResponse(const UsersPage& page) {
  log().fine(QStringLiteral("received initial paginated users response"));
  auto users = usersOf(page);
  if (users.isEmpty()) {
    // noData carries no cursor, so no further page is requested after an empty first one.
    setState(PaginatedUsersState::noData());
    return;
  }
  setState(PaginatedUsersState::data(std::move(users), bottomCursorOf(page)));
}

void PaginatedUsersNotifier::onMoreResponse(const UsersPage& page, const QList<UserData>& loaded) {
  log().fine(QStringLiteral("received loading more paginated users response"));
  const auto more = usersOf(page);
  // The service keeps handing out a cursor past the last user: an empty
  // page ends the list, or the list would ask for it forever.
  setState(
      PaginatedUsersState::data(loaded + more, more.isEmpty() ? QString() : bottomCursorOf(page)));
}

void PaginatedUsersNotifier::onRequestError(std::exception_ptr error) {
  twitterErrorHandler(ref(), std::move(error));
}

}  // namespace plovix
