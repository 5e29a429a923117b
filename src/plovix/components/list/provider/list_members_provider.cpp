/*
 * Feeds the paginated member list of one list from the network. The family builds one notifier per
 * list id, and request() waits for the API client before it asks for a page.
 */
#include "plovix/components/list/provider/list_members_provider.h"

#include "ketrion/ketrion.h"
#include "plovix/components/authentication/authentication.h"

namespace plovix {

QCoro::Task<UsersPage> ListsMembersNotifier::request(std::optional<QString> cursor) {
  auto reading = ref().readFuture(twitterApiV3ProviderSync);
  const ketrion::KetrionClient client = co_await reading;
  std::optional<std::string> wire;
  // An absent cursor stays absent in the call instead of turning into an empty string.
  if (cursor) wire = cursor->toStdString();
  auto call = client.getUserListApi().getListMembers(listId_.toStdString(), std::move(wire));
  co_return co_await call;
}

const platform::state::Family<platform::state::StateNotifierProvider<ListsMembersNotifier>, QString>
    listMembersProvider(
        [](platform::state::Ref ref, const QString& listId) {
          auto notifier = std::make_shared<ListsMembersNotifier>(ref, listId);
          notifier->loadInitial();
          return notifier;
        },
        {QStringLiteral("ListMembersProvider"), true});

}  // namespace plovix
