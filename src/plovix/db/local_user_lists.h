#pragma once
// The app's own lists of hidden accounts, kept beside the subscribed block
// lists: an account on the local block list or the local mute list has its
// tweets dropped from every timeline like any member of an open block list.
// Nothing is sent to the service.

#include <QString>

namespace plovix {

class LocalDatabase;
class UserData;

enum class LocalUserList { blocked, muted };

// The list id of the local list's rows ("local_block" or "local_mute").
QString localUserListId(LocalUserList list);

// Adds the account (creating the open list row when missing) in one write
// transaction; adding twice keeps one row. Never waits for another program
// holding the database: the change is then written once it lets go, in
// order (false; the caller tells the user `localListWaitingText()`).
bool addToLocalUserList(LocalDatabase& db, LocalUserList list, const UserData& user);
bool removeFromLocalUserList(LocalDatabase& db, LocalUserList list, const QString& userId);
// What the user is told when a change of a local list waits.
QString localListWaitingText();
bool isInLocalUserList(const LocalDatabase& db, LocalUserList list, const QString& userId);

}  // namespace plovix
