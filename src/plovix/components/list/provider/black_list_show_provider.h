#pragma once
// The block lists: reading the entries for the page, switching a
// subscription on (its members stored) or off, the reset of the
// subscriptions after an update, and taking an account off a local list.
// Everything stays on this computer; the timelines read the open lists.

#include "platform/db/database.h"
#include "platform/logging/logger.h"
#include "platform/state/family.h"
#include "platform/state/state_notifier.h"
#include "plovix/components/list/model/black_list_show_state.h"

#include <QCoroTask>

namespace plovix {

struct BlockListMemberPage {
  QList<BlockListMember> members;
  QString nextCursor;  // empty on the last page
};

// Where a subscription's members come from, page by page.
class BlockListMemberSource {
 public:
  virtual ~BlockListMemberSource() = default;
  virtual QCoro::Task<BlockListMemberPage> page(QString listId, QString cursor) = 0;
};

// The lists shipped with the app: their asset, in one page.
extern const platform::state::Provider<std::shared_ptr<BlockListMemberSource>>
    blockListMemberSourceProvider;

// The preference that says the subscriptions were reset for this version.
QString blackUserListVersionKey();

class BlackListShowNotifier : public platform::state::StateNotifier<BlackListShowState>,
                              public platform::LoggerMixin {
 public:
  explicit BlackListShowNotifier(platform::state::Ref ref);

  void load();
  // Reads every page of the list's members, then, in one write transaction,
  // replaces that list's members and marks it open with their count. A
  // failure throws before anything is written. The list's row is made
  // when it is missing. Both answer false when another program holds the
  // database: the write then waits for it, after the writes before it.
  QCoro::Task<bool> pinned(QString listId);
  bool unpinned(const QString& listId);
  // The switch of a subscription card: the loading overlay while it syncs,
  // closed whatever happens; a failure is shown and the page shows the
  // stored state again. Answers whether the switch took effect.
  QCoro::Task<bool> setSubscribed(QString listId, bool on);
  // Takes an account off one of the app's own lists.
  void removeLocalMember(LocalUserList list, const QString& userId);
  // Shows the app's own lists as they change: an account blocked or muted
  // from a tweet's menu while the page is open appears on it.
  void followLocalLists(std::shared_ptr<LocalDatabase> db);

 private:
  void refreshLocals();
  // The subscription's switch as a waiting write leaves it.
  void showSwitch(const QString& listId, bool on);
  TwitterListData builtInEntry() const;
  QList<LocalListEntry> localEntries() const;
  // True when the reset waits for another program holding the database.
  bool resetSubscriptionsOnNewVersion(const QList<TwitterListData>& subscriptions);

  platform::state::Ref ref_;
  std::shared_ptr<LocalDatabase> watchedDb_;  // outlives the watches below
  std::vector<platform::db::Subscription> localWatches_;
};

// Keyed by the page's user id, which only keeps pages apart.
extern const platform::state::Family<platform::state::StateNotifierProvider<BlackListShowNotifier>,
                                     QString>
    blacklistShowProvider;

}  // namespace plovix
