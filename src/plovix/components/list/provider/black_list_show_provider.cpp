/*
 * Drives the block lists page, whose state joins the built-in subscription and its stored switch
 * with the accounts blocked or muted on this device. load() rebuilds that state; setSubscribed()
 * runs pinned() or unpinned() and then loads again. Writes go through writeSoon, which returns
 * false when the write has to wait for a held database, and that answer is passed up so the page
 * can show the coming value. Coroutines take a ticket and test it after waiting, before they touch
 * the notifier again.
 */
#include "plovix/components/list/provider/black_list_show_provider.h"

#include "ketrion/ketrion.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/list/provider/local_services.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/typed_reads.h"
#include "plovix/core/services/error_handler.h"
#include "plovix/core/services/message_service.h"
#include "plovix/db/local_database.h"
#include "qel/l10n/l10n.h"

#include <QCoreApplication>

namespace plovix {

using platform::state::Ref;

namespace {

// Material Icons code points.
constexpr char32_t kBlockGlyph = 0xE14B;
constexpr char32_t kMuteGlyph = 0xE04F;
// BlackUser's "listId" property.
constexpr int kMemberListId = 4;

// Serves the bundled asset as a single page: the cursor is ignored and nextCursor stays empty,
// which ends the loop in pinned(). A missing asset throws, and the error surfaces where the task
// is awaited.
class AssetMemberSource final : public BlockListMemberSource {
 public:
  QCoro::Task<BlockListMemberPage> page(QString listId, QString) override {
    BlockListMemberPage p;
    p.members = parseBlockListAsset(readBlockListAsset(listId),
                                    platform::Logger::get(QStringLiteral("BlockListAsset")));
    co_return p;
  }
};

// Uses the wording of twitterErrorMessage unless that is the generic text and the error is a
// std::runtime_error, whose what() says more, such as "no local database". The generic text is
// matched exactly, so it has to change in both places.
QString userText(const std::exception_ptr& error, const QDateTime& now) {
  const auto message = twitterErrorMessage(error, now);
  try {
    std::rethrow_exception(error);
  } catch (const std::runtime_error& e) {
    if (message.text == QStringLiteral("an unexpected error occurred"))
      return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return message.text;
}

std::optional<BlackUserList> listRow(LocalDatabase& db, const QString& listId) {
  auto q = db.blackUserLists().filter();
  return BlackUserListQueryFilter::listIdEqualTo(q, listId).findFirst();
}

}  // namespace

const platform::state::Provider<std::shared_ptr<BlockListMemberSource>>
    blockListMemberSourceProvider(
        [](const Ref&) -> std::shared_ptr<BlockListMemberSource> {
          return std::make_shared<AssetMemberSource>();
        },
        {QStringLiteral("BlockListMemberSourceProvider")});

// Each app version has its own flag: at version "2.0" the key is "black_user_list_2.0", which is
// unset until that version's reset has been run or queued.
QString blackUserListVersionKey() {
  return QStringLiteral("black_user_list_") + QCoreApplication::applicationVersion();
}

BlackListShowNotifier::BlackListShowNotifier(Ref ref)
    : StateNotifier(BlackListShowState::loading()), ref_(std::move(ref)) {}

TwitterListData BlackListShowNotifier::builtInEntry() const {
  TwitterListData::Fields f;
  f.id = BuiltInBlockList::id;
  f.name = BuiltInBlockList::title;
  f.description = BuiltInBlockList::description;
  return TwitterListData(f);
}

// Reads both lists afresh, blocked before muted. A list without members is left out, and without a
// database the result is empty.
QList<LocalListEntry> BlackListShowNotifier::localEntries() const {
  QList<LocalListEntry> out;
  auto db = localListsDatabase(ref_);
  if (!db) return out;
  for (LocalUserList list : {LocalUserList::blocked, LocalUserList::muted}) {
    LocalListEntry entry;
    entry.list = list;
    const QString id = localUserListId(list);
    for (const BlackUser& u : db->blackUsers().filter().equalTo(kMemberListId, id).findAll())
      entry.members.append({u.userId.value_or(QString()), u.screenName.value_or(QString()),
                            u.name.value_or(QString())});
    if (entry.members.isEmpty()) continue;
    TwitterListData::Fields f;
    f.id = id;
    const bool blocked = list == LocalUserList::blocked;
    f.name =
        blocked ? QStringLiteral("Blocked on this device") : QStringLiteral("Muted on this device");
    f.description = blocked ? QStringLiteral("Blocked from a tweet's menu; their tweets are hidden")
                            : QStringLiteral("Muted from a tweet's menu; their tweets are hidden");
    f.icon = blocked ? kBlockGlyph : kMuteGlyph;
    f.memberCount = entry.members.size();
    entry.entry = TwitterListData(f);
    out.append(entry);
  }
  return out;
}

// After an update every subscription starts switched off, its members gone;
// the app's own lists are the user's data and stay. Runs as the page
// opens: a held database takes the reset once it lets go (true).
bool BlackListShowNotifier::resetSubscriptionsOnNewVersion(
    const QList<TwitterListData>& subscriptions) {
  auto prefs = ref_.read(*preferencesProvider(QString()));
  const QString key = blackUserListVersionKey();
  if (prefs::readBool(prefs, key, false)) return false;
  auto db = localListsDatabase(ref_);
  // The flag stays unset here, so the next load tries the reset again.
  if (!db) return false;
  std::vector<BlackUserList> rows;
  for (const auto& entry : subscriptions) {
    BlackUserList row;
    row.name = entry.name();
    if (entry.user()) {
      row.userId = entry.user()->id();
      row.screenName = entry.user()->screenName();
    }
    row.listId = entry.id();
    row.status = BlackUserListStatueEnum::close;
    row.count = 0;
    row.listUpdateTime = ref_.clock().now().toLocalTime();
    rows.push_back(std::move(row));
  }
  // The closure may run after this method has returned, so it holds the collections and rows by
  // value.
  const bool now = db->database().writeSoon(
      [members = db->blackUsers(), lists = db->blackUserLists(), rows]() mutable {
        for (const BlackUserList& row : rows) {
          auto q = members.filter().equalTo(kMemberListId, row.listId.value_or(QString()));
          for (const BlackUser& u : q.findAll()) members.remove(u.id());
          lists.put(row);
        }
      },
      // Tried again when the page next opens.
      [prefs, key](const std::exception&) mutable { prefs.setBool(key, false); });
  // Set even while the reset waits, so that another load doesn't queue it twice; the failure
  // handler above clears it. If writeSoon throws, this line is skipped and the flag stays unset.
  prefs.setBool(key, true);
  return !now;
}

// Runs without suspending, from the loading state to the finished one. A reset that throws is only
// logged, so the page still opens.
void BlackListShowNotifier::load() {
  setState(BlackListShowState::loading());
  TwitterListData::Fields owner;
  owner.name = qel::S::current().MyBlockedUsers();
  owner.description = qel::S::current().MyBlockedDescription();
  owner.icon = kBlockGlyph;
  const QList<TwitterListData> ownerships{TwitterListData(owner)};

  QList<TwitterListData> subscriptions{builtInEntry()};
  // Reset first, so that the switches show what is stored; a reset that
  // waits switches them all off.
  bool resetWaits = false;
  try {
    resetWaits = resetSubscriptionsOnNewVersion(subscriptions);
  } catch (...) {
    log().warning(QStringLiteral("block list reset failed"), std::current_exception());
  }
  // While the reset waits, the stored rows are still the old ones and would show switches as on
  // that are about to go off.
  auto db = resetWaits ? nullptr : localListsDatabase(ref_);
  if (db) {
    for (auto& entry : subscriptions) {
      TwitterListData::Fields f = entry.fields();
      auto q = db->blackUserLists().filter();
      for (const BlackUserList& row : BlackUserListQueryFilter::listIdEqualTo(q, f.id).findAll())
        f.blackUserChecked = row.status == BlackUserListStatueEnum::open;
      entry = TwitterListData(f);
    }
  }
  if (subscriptions.isEmpty()) {
    setState(BlackListShowState::noData());
    return;
  }
  setState(BlackListShowState::data(ownerships, subscriptions, localEntries()));
}

// Fetches the members of a list, then stores them with an open row. True means written at once;
// false means the write waits or the notifier has gone, which setSubscribed() tells apart with its
// own ticket. Errors go to the caller.
QCoro::Task<bool> BlackListShowNotifier::pinned(QString listId) {
  auto alive = ticket();
  // Switching on needs a signed-in session.
  auto client = ref_.readFuture(twitterApiV3ProviderSync);
  co_await client;
  if (!alive) co_return false;
  auto source = ref_.read(blockListMemberSourceProvider);
  QList<BlockListMember> members;
  QString cursor;
  // All pages are gathered before anything is written, so a page that fails leaves the stored
  // members as they were. Pages of 100 and 50 members show "sync count: 100", then "sync count:
  // 150".
  do {
    auto next = source->page(listId, cursor);
    const BlockListMemberPage page = co_await next;
    if (!alive) co_return false;
    members += page.members;
    cursor = page.nextCursor;
    showLocalListsLoading(ref_, QStringLiteral("sync count: %1").arg(members.size()));
  } while (!cursor.isEmpty());

  auto db = localListsDatabase(ref_);
  if (!db) throw std::runtime_error("no local database");
  // Without its row (a database made after the reset) the list would be
  // stored but never read: make the row.
  BlackUserList row;
  if (auto existing = listRow(*db, listId)) {
    row = *existing;
  } else {
    row.listId = listId;
    row.name = listId == BuiltInBlockList::id ? BuiltInBlockList::title : listId;
  }
  row.status = BlackUserListStatueEnum::open;
  row.listUpdateTime = ref_.clock().now().toLocalTime();
  row.count = members.size();
  // In order behind a reset that waits, which would otherwise undo it.
  const bool now = db->database().writeSoon(
      [users = db->blackUsers(), lists = db->blackUserLists(), listId, members, row]() mutable {
        // Old members go first, so accounts dropped from the list disappear and a repeated sync
        // doesn't add the same rows again.
        auto old = users.filter().equalTo(kMemberListId, listId);
        for (const BlackUser& u : old.findAll()) users.remove(u.id());
        for (const auto& m : members) users.put(BlackUser{m.name, m.id, m.screenName, listId});
        lists.put(row);
      },
      [](const std::exception& e) {
        // This may run after the notifier has gone, so it gets its own logger and uses no member.
        platform::Logger::get(QStringLiteral("BlackListShow"))
            .warning(QStringLiteral("a block list sync that waited failed: ") +
                     QString::fromUtf8(e.what()));
      });
  log().info(QStringLiteral("synced block list %1: %2 members%3")
                 .arg(listId)
                 .arg(members.size())
                 .arg(now ? QString() : QStringLiteral(", written once the database is free")));
  co_return now;
}

// Closes the row but leaves the member rows, which the next pinned() or version reset clears.
// Without a database or a row there is nothing to write, and that counts as done.
bool BlackListShowNotifier::unpinned(const QString& listId) {
  auto db = localListsDatabase(ref_);
  if (!db) return true;
  auto row = listRow(*db, listId);
  if (!row) return true;
  row->status = BlackUserListStatueEnum::close;
  row->listUpdateTime = ref_.clock().now().toLocalTime();
  return db->database().writeSoon(
      [lists = db->blackUserLists(), row = *row]() mutable { lists.put(row); });
}

// Changes one switch behind the loading overlay. The result is false only on failure; a write that
// waits and a success whose notifier has gone both give true.
QCoro::Task<bool> BlackListShowNotifier::setSubscribed(QString listId, bool on) {
  auto alive = ticket();
  // A copy: the overlay closes even when the notifier goes meanwhile.
  const platform::state::Ref ref = ref_;
  showLocalListsLoading(ref, QStringLiteral("sync black list...."));
  // C++ doesn't allow co_await in a catch block, so the error is kept here until the overlay has
  // been closed.
  std::exception_ptr failure;
  bool now = true;
  try {
    if (on) {
      auto run = pinned(listId);
      now = co_await run;
    } else {
      now = unpinned(listId);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  auto close = closeLocalListsLoading(ref);
  co_await close;
  if (!failure && !alive) co_return true;
  if (!failure) {
    load();
    if (!now) {
      // The switch shows what is being written.
      ref_.read(messageServiceProvider).showText(localListWaitingText());
      // Has to follow load(), which has just read the old value because the write is still
      // waiting.
      showSwitch(listId, on);
    }
    co_return true;
  }
  // With the notifier gone there is no message and no reload, but the caller still learns of the
  // failure.
  if (!alive) co_return false;
  log().warning(QStringLiteral("block list sync failed"), failure);
  ref_.read(messageServiceProvider)
      .showText(QStringLiteral("sync black list failed: ") + userText(failure, ref_.clock().now()));
  load();  // the switch goes back to what is stored
  co_return false;
}

// Changes the shown state only and stores nothing, so a later load() shows the database's value
// again. The entries are edited in a copy, and an unknown id alters no switch.
void BlackListShowNotifier::showSwitch(const QString& listId, bool on) {
  if (!state().is(BlackListShowState::Kind::data)) return;
  QList<TwitterListData> subscriptions = state().subscriptions();
  for (auto& entry : subscriptions) {
    if (entry.id() != listId) continue;
    TwitterListData::Fields f = entry.fields();
    f.blackUserChecked = on;
    entry = TwitterListData(f);
  }
  setState(
      BlackListShowState::data(state().ownerships(), std::move(subscriptions), state().locals()));
}

void BlackListShowNotifier::removeLocalMember(LocalUserList list, const QString& userId) {
  if (auto db = localListsDatabase(ref_)) {
    try {
      if (!removeFromLocalUserList(*db, list, userId))
        ref_.read(messageServiceProvider).showText(localListWaitingText());
    } catch (...) {
      log().warning(QStringLiteral("removing from a local list failed"), std::current_exception());
      ref_.read(messageServiceProvider).showText(QStringLiteral("unable to save the change"));
    }
  }
  // Runs whether or not the removal worked, so an account that couldn't be removed is still
  // listed.
  load();
}

// Needs a non-null database, which is kept in watchedDb_ beside the watches. Earlier watches are
// dropped before the database they were made on is let go.
void BlackListShowNotifier::followLocalLists(std::shared_ptr<LocalDatabase> db) {
  localWatches_.clear();
  watchedDb_ = std::move(db);
  for (LocalUserList list : {LocalUserList::blocked, LocalUserList::muted})
    localWatches_.push_back(
        watchedDb_->blackUsers()
            .filter()
            .equalTo(kMemberListId, localUserListId(list))
            .watch([this](const std::vector<BlackUser>&) { refreshLocals(); }, false));
}

// Reads both local lists again but carries the subscriptions over as shown, so a switch set by
// showSwitch() isn't lost.
void BlackListShowNotifier::refreshLocals() {
  // A switch being synced reloads the page itself.
  if (!state().is(BlackListShowState::Kind::data)) return;
  QList<LocalListEntry> locals = localEntries();
  if (locals == state().locals()) return;
  setState(
      BlackListShowState::data(state().ownerships(), state().subscriptions(), std::move(locals)));
}

const platform::state::Family<platform::state::StateNotifierProvider<BlackListShowNotifier>,
                              QString>
    blacklistShowProvider(
        [](Ref ref, const QString&) {
          auto notifier = std::make_shared<BlackListShowNotifier>(ref);
          // Comes before followLocalLists(), so the state already holds data when a change
          // arrives; refreshLocals() ignores changes in other states.
          notifier->load();
          if (auto db = localListsDatabase(ref)) notifier->followLocalLists(std::move(db));
          return notifier;
        },
        {QStringLiteral("BlackListShowProvider"), true});

}  // namespace plovix
