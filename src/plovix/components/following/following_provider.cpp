/*
 * Fetches the users someone follows, one page per request, and defines the provider family that
 * makes a notifier for a user id and starts its first load.
 */
#include "plovix/components/following/following_provider.h"

#include "ketrion/ketrion.h"
#include "plovix/components/authentication/authentication.h"

namespace plovix {

QCoro::Task<UsersPage> FollowingNotifier::request(std::optional<QString> cursor) {
  // The client is awaited at each request, so no client is kept between pages.
  auto reading = ref().readFuture(twitterApiV3ProviderSync);
  const ketrion::KetrionClient client = co_await reading;
  // Without a cursor the call gets empty text.
  auto call = client.getUserListApi().getFollowing(userId_.toStdString(),
                                                   cursor.value_or(QString()).toStdString());
  co_return co_await call;
}

const platform::state::Family<platform::state::StateNotifierProvider<FollowingNotifier>, QString>
    followingProvider(
        [](platform::state::Ref ref, const QString& userId) {
          auto notifier = std::make_shared<FollowingNotifier>(ref, userId);
          notifier->loadInitial();
          return notifier;
        },
        {QStringLiteral("FollowingProvider"), true});

}  // namespace plovix
