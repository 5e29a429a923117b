#pragma once
// The ready base of the paged lists of users (followers, following, list
// members): each page's users in page order, the bottom cursor kept for the
// next page.

#include "plovix/api/twitter/data/user_data.h"
#include "plovix/components/pagination/paginated_state.h"

#include <QList>

namespace ketrion {
class UserListApiUtilsResponse;
}

namespace plovix {

using UsersPage = std::shared_ptr<const ketrion::UserListApiUtilsResponse>;
using PaginatedUsersState = PaginatedState<QList<UserData>>;

class PaginatedUsersNotifier : public PaginatedNotifier<QList<UserData>, UsersPage> {
 public:
  using PaginatedNotifier::PaginatedNotifier;

 protected:
  void onInitialResponse(const UsersPage& page) override;
  void onMoreResponse(const UsersPage& page, const QList<UserData>& loaded) override;
  // Tells the user through the error handler.
  void onRequestError(std::exception_ptr error) override;
};

// The users of a page in page order, and its bottom cursor ("" when none).
QList<UserData> usersOf(const UsersPage& page);
QString bottomCursorOf(const UsersPage& page);

}  // namespace plovix
