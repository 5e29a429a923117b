#pragma once

#include "plovix/api/twitter/data/user_data.h"

#include <QHash>
#include <QMutex>
#include <QString>

namespace plovix {

// One user value per user id for the tweets converted through it: the
// tweets of one author hold one copy of the author (texts, entities, avatar
// address) instead of one each. A user whose fields differ from the kept
// one (a new name, new counts) is never merged into it: it is kept from
// then on, and the tweets converted before keep the value they have. Owned
// by the timeline that converts through it; safe from any thread.
class SharedUsers {
 public:
  // The kept user equal to `user`, else `user`, kept from now on.
  UserData share(UserData user);
  // Forgets every kept user; tweets keep theirs.
  void clear();
  [[nodiscard]] qsizetype size() const;

 private:
  mutable QMutex mutex_;
  QHash<QString, UserData> byId_;
};

}  // namespace plovix
