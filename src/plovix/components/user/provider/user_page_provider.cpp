/*
 * Loads one account by its screen name into an AsyncValue and changes that value as the user
 * follows, blocks or mutes. A load goes from loading to data or error, and keeps the API client
 * that follow and unfollow need later. Those two show their result before the service answers and
 * take it back on failure, while the local list operations write first and show afterwards.
 * Tickets from the shared lifetime guard the code that runs after an await.
 */
#include "plovix/components/user/provider/user_page_provider.h"

#include "ketrion/model/user.h"
#include "plovix/api/translate/translate_service.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/core/preferences/translate_preferences.h"
#include "plovix/core/services/error_handler.h"
#include "plovix/core/services/message_service.h"
#include "plovix/db/local_database.h"
#include "plovix/db/local_user_lists.h"
#include "plovix/global.h"

#include <stdexcept>

namespace plovix {

using platform::state::AsyncValue;

UserPageNotifier::UserPageNotifier(platform::state::Ref ref, QString screenName,
                                   std::function<LocalDatabase*()> database)
    : StateNotifier(UserPageState::loading()),
      ref_(std::move(ref)),
      screenName_(std::move(screenName)),
      database_(std::move(database)) {}

void UserPageNotifier::dispose() {
  lifetime_.end();
  StateNotifier::dispose();
}

void UserPageNotifier::setData(UserPageData data) {
  setState(UserPageState::data(std::move(data)));
}

// Both the first load and a retry run through here, so the state goes back to loading each time.
// Failures are caught and become the error state; none reaches the caller.
QCoro::Task<void> UserPageNotifier::build() {
  auto ticket = lifetime_.renew();
  setState(UserPageState::loading());
  std::exception_ptr failure;
  try {
    auto reading = ref_.readFuture(twitterApiV3ProviderSync);
    const ketrion::KetrionClient client = co_await reading;
    // The ticket is a local of the coroutine, so it can be tested without touching the notifier.
    // It has to be tested after each await, before a member is read or written.
    if (!ticket) co_return;
    client_ = client;
    auto call = client.getUserApi().getUserByScreenName(screenName_.toStdString());
    const auto answer = co_await call;
    if (!ticket) co_return;
    // An answer without a user counts as a failure: the throw lands in the catch below and ends as
    // the error state.
    if (!answer || !answer->data() || !answer->data()->legacy())
      throw std::runtime_error("the answer holds no user");
    const auto& record = *answer->data();
    UserPageData::Fields f;
    f.user = UserData::fromV3(record);
    if (const auto& banner = record.legacy()->profileBannerUrl())
      f.bannerUrl = QString::fromStdString(*banner);
    f.relationship = RelationshipData::fromV3(*record.legacy());
    // The account may be on this app's own lists: the labels say so.
    if (LocalDatabase* db = database_ ? database_() : nullptr) {
      // Flags are only raised here. An account missing from a local list keeps what the service
      // sent, so one muted there still shows as muted.
      RelationshipData::Changes local;
      if (isInLocalUserList(*db, LocalUserList::blocked, f.user.id())) local.blocking = true;
      if (isInLocalUserList(*db, LocalUserList::muted, f.user.id())) local.muting = true;
      f.relationship = f.relationship.copyWith(local);
    }
    setData(UserPageData(std::move(f)));
  } catch (...) {
    failure = std::current_exception();
  }
  // A load whose ticket has lapsed ends silently, without a log entry or an error state.
  if (failure && ticket) {
    log().warning(QStringLiteral("error loading user page"), failure);
    setState(UserPageState::error(failure));
  }
}

// Does nothing until a load has succeeded, since both the data and client_ come from it.
QCoro::Task<void> UserPageNotifier::follow() {
  const UserPageData* current = state().valueOrNull();
  if (!current || !client_) co_return;
  auto ticket = lifetime_.ticket();
  // These are copied out before setData replaces the state that current points into.
  const bool isProtected = current->user().isProtected();
  const std::string userId = current->user().id().toStdString();
  // A protected account must approve first, so followingRequested is raised and the label becomes
  // pending; for an open account following is raised at once.
  RelationshipFieldChanges raise;
  (isProtected ? raise.followingRequested : raise.following) = true;
  setData(copyWithRelationshipField(*current, raise));
  std::exception_ptr failure;
  try {
    auto call = client_->getV11PostApi().postCreateFriendships(userId);
    co_await call;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure || !ticket) co_return;
  twitterErrorHandler(ref_, failure);
  // The state is read again because it may have changed during the call. Lowering one flag in the
  // present data keeps, for example, a mute made meanwhile.
  if (const UserPageData* now = state().valueOrNull()) {
    RelationshipFieldChanges lower;
    (isProtected ? lower.followingRequested : lower.following) = false;
    setData(copyWithRelationshipField(*now, lower));
  }
}

QCoro::Task<void> UserPageNotifier::unfollow() {
  const UserPageData* current = state().valueOrNull();
  if (!current || !client_) co_return;
  auto ticket = lifetime_.ticket();
  // The old flags are kept as a copy for the way back. With a pending request they are following
  // false and followingRequested true, so a failed call brings the pending label back.
  const RelationshipData kept = current->relationship();
  const std::string userId = current->user().id().toStdString();
  setData(copyWithRelationshipField(*current, {.following = false, .followingRequested = false}));
  std::exception_ptr failure;
  try {
    auto call = client_->getV11PostApi().postDestroyFriendships(userId);
    co_await call;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure || !ticket) co_return;
  twitterErrorHandler(ref_, failure);
  if (const UserPageData* now = state().valueOrNull())
    setData(copyWithRelationshipField(
        *now, {.following = kept.following(), .followingRequested = kept.followingRequested()}));
}

// The list is changed first: a label that says "Blocked" must be true.
void UserPageNotifier::setOnLocalList(LocalUserList list, bool on,
                                      RelationshipFieldChanges changes) {
  const UserPageData* current = state().valueOrNull();
  if (!current) return;
  LocalDatabase* db = database_ ? database_() : nullptr;
  if (!db) return;
  const UserData user = current->user();
  const MessageService messages = ref_.read(messageServiceProvider);
  try {
    const bool now =
        on ? addToLocalUserList(*db, list, user) : removeFromLocalUserList(*db, list, user.id());
    // A false result is not a failure: the user gets the waiting text, and the change is still
    // shown below.
    if (!now) messages.showText(localListWaitingText());
  } catch (const std::exception&) {
    log().warning(QStringLiteral("changing a local list failed"), std::current_exception());
    messages.showText(QStringLiteral("unable to save the change"));
    return;
  }
  // Reached only when the list was changed without an exception; after a failed write the page
  // keeps its old label.
  setData(copyWithRelationshipField(*current, changes));
}

void UserPageNotifier::block() {
  setOnLocalList(LocalUserList::blocked, true,
                 {.blocking = true, .following = false, .followingRequested = false});
}
void UserPageNotifier::unblock() {
  setOnLocalList(LocalUserList::blocked, false,
                 {.blocking = false, .following = false, .followingRequested = false});
}
void UserPageNotifier::mute() { setOnLocalList(LocalUserList::muted, true, {.muting = true}); }
void UserPageNotifier::unmute() { setOnLocalList(LocalUserList::muted, false, {.muting = false}); }

const platform::state::Family<platform::state::StateNotifierProvider<UserPageNotifier>, QString>
    userPageNotifierProvider(
        [](platform::state::Ref ref, const QString& screenName) {
          // Their values are not read: a change loads the page again.
          ref.watch(authenticationStateProvider);
          ref.watch(translatePreferencesProvider);
          ref.watch(translateServiceProvider);
          auto database = ref.read(localDatabaseProvider);
          auto notifier = std::make_shared<UserPageNotifier>(ref, screenName,
                                                             [database] { return database.get(); });
          // The task is not awaited, so the notifier is handed out while its state is still
          // loading.
          notifier->build();
          return notifier;
        },
        {QStringLiteral("userPageNotifierProvider"), true});

}  // namespace plovix
