/*
 * Provides followers, followed accounts and list members through one notifier class, told apart by
 * the request function it is given. The factory makes notifiers that start loading on creation.
 * request reads the client, calls that function with the id and cursor, and returns the page to
 * the paging in PaginatedNotifier.
 */
#include "plovix/components/pagination/users_of_provider.h"

#include "ketrion/ketrion.h"
#include "plovix/components/authentication/authentication.h"

namespace plovix {

using ketrion::api::UserListApiUtils;

QCoro::Task<UsersPage> UsersOfNotifier::request(std::optional<QString> cursor) {
  auto alive = ticket();
  auto reading = ref().readFuture(twitterApiV3ProviderSync);
  const ketrion::KetrionClient client = co_await reading;
  // The notifier may be gone by now, so request_ and id_ must not be read. The null page is not
  // shown, as the paging checks a ticket of its own.
  if (!alive) co_return UsersPage{};
  // Held here while the page is on its way.
  const UserListApiUtils api = client.getUserListApi();
  // Stays unset for the first page; how that is put to the service is left to the request
  // function.
  std::optional<std::string> wire;
  if (cursor) wire = cursor->toStdString();
  auto call = request_(api, id_.toStdString(), std::move(wire));
  co_return co_await call;
}

namespace {

UsersOfProvider usersOf(UsersOfNotifier::Request request, const char* name) {
  return UsersOfProvider(
      [request = std::move(request)](platform::state::Ref ref, const QString& id) {
        auto notifier = std::make_shared<UsersOfNotifier>(ref, request, id);
        // Not awaited: the task starts at once, and the notifier is handed out while its first
        // page is on the way.
        notifier->loadInitial();
        return notifier;
      },
      {QString::fromLatin1(name), true});
}

// The follow lists take "" for the first page.
std::string orEmpty(std::optional<std::string> cursor) { return cursor.value_or(std::string()); }

}  // namespace

const UsersOfProvider followersProvider = usersOf(
    [](const UserListApiUtils& api, std::string id, std::optional<std::string> cursor) {
      return api.getFollowers(std::move(id), orEmpty(std::move(cursor)));
    },
    "FollowersProvider");

const UsersOfProvider followingProvider = usersOf(
    [](const UserListApiUtils& api, std::string id, std::optional<std::string> cursor) {
      return api.getFollowing(std::move(id), orEmpty(std::move(cursor)));
    },
    "FollowingProvider");

const UsersOfProvider listMembersProvider = usersOf(
    [](const UserListApiUtils& api, std::string id, std::optional<std::string> cursor) {
      // A missing cursor is passed on as it is here, without the change to "" that the follow
      // lists need.
      return api.getListMembers(std::move(id), std::move(cursor));
    },
    "ListMembersProvider");

}  // namespace plovix
