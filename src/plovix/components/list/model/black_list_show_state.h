#pragma once
// What the block lists page shows: the owner entry, the subscription
// entries with their switches, and the app's own lists of accounts hidden
// from a tweet's menu with their members.

#include "plovix/api/twitter/data/twitter_list_data.h"
#include "plovix/components/list/model/block_list_asset.h"
#include "plovix/db/local_user_lists.h"

#include <QList>

#include <optional>

namespace plovix {

// One local list with the accounts on it, each of which can be taken off.
struct LocalListEntry {
  LocalUserList list = LocalUserList::blocked;
  TwitterListData entry{TwitterListData::Fields{}};
  QList<BlockListMember> members;
  bool operator==(const LocalListEntry&) const = default;
};

class BlackListShowState {
 public:
  enum class Kind { loading, data, noData };

  static BlackListShowState loading() { return BlackListShowState(Kind::loading); }
  static BlackListShowState data(QList<TwitterListData> ownerships,
                                 QList<TwitterListData> subscriptions,
                                 QList<LocalListEntry> locals = {}) {
    BlackListShowState s(Kind::data);
    s.ownerships_ = std::move(ownerships);
    s.subscriptions_ = std::move(subscriptions);
    s.locals_ = std::move(locals);
    return s;
  }
  static BlackListShowState noData() { return BlackListShowState(Kind::noData); }

  Kind kind() const { return kind_; }
  bool is(Kind k) const { return kind_ == k; }
  const QList<TwitterListData>& ownerships() const { return ownerships_; }
  const QList<TwitterListData>& subscriptions() const { return subscriptions_; }
  // Always absent: the subscriptions come in one piece.
  const std::optional<QString>& subscriptionsCursor() const { return subscriptionsCursor_; }
  const QList<LocalListEntry>& locals() const { return locals_; }

  bool operator==(const BlackListShowState&) const = default;

 private:
  explicit BlackListShowState(Kind kind) : kind_(kind) {}
  Kind kind_;
  QList<TwitterListData> ownerships_;
  QList<TwitterListData> subscriptions_;
  std::optional<QString> subscriptionsCursor_;
  QList<LocalListEntry> locals_;
};

}  // namespace plovix
