#pragma once
// The user page's state: the account found by its screen name and the
// signed-in user's relationship to it, with the page's relationship
// operations. Follow and unfollow reach the service; block and mute act on
// this app's local lists, which hide the account's tweets in every timeline.

#include "ketrion/ketrion.h"
#include "platform/logging/logger.h"
#include "platform/state/async_value.h"
#include "platform/state/family.h"
#include "plovix/components/user/model/user_page_data.h"
#include "plovix/db/local_user_lists.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace plovix {

class LocalDatabase;

using UserPageState = platform::state::AsyncValue<UserPageData>;

class UserPageNotifier : public platform::state::StateNotifier<UserPageState>,
                         public platform::LoggerMixin {
 public:
  // `database` gives the open local database, or null when there is none.
  UserPageNotifier(platform::state::Ref ref, QString screenName,
                   std::function<LocalDatabase*()> database);

  // Loads the account; also the error view's retry.
  QCoro::Task<void> build();
  // Optimistic; a failure is told through the error handler and puts back
  // only the flag this call raised or cleared.
  QCoro::Task<void> follow();
  QCoro::Task<void> unfollow();
  void block();
  void unblock();
  void mute();
  void unmute();

  const QString& screenName() const { return screenName_; }

  void dispose() override;

 private:
  void setData(UserPageData data);
  // Puts the account on or takes it off a local list, then shows `changes`.
  void setOnLocalList(LocalUserList list, bool on, RelationshipFieldChanges changes);

  platform::state::Ref ref_;
  QString screenName_;
  std::function<LocalDatabase*()> database_;
  std::optional<ketrion::KetrionClient> client_;
  platform::Lifetime lifetime_;
};

// Keyed by the screen name; dropped when no page watches it. Reloads when
// the signed-in user or the translation settings change.
extern const platform::state::Family<platform::state::StateNotifierProvider<UserPageNotifier>,
                                     QString>
    userPageNotifierProvider;

}  // namespace plovix
