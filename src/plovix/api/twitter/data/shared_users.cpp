/*
 * Keeps the latest value per user id; share() looks up, compares and replaces under one lock, so
 * no other thread can step in between.
 */
#include "plovix/api/twitter/data/shared_users.h"

#include <QMutexLocker>

namespace plovix {

UserData SharedUsers::share(UserData user) {
  QMutexLocker lock(&mutex_);
  auto it = byId_.find(user.id());
  if (it == byId_.end()) {
    byId_.insert(user.id(), user);
    return user;
  }
  if (*it == user) return *it;
  *it = user;
  return user;
}

void SharedUsers::clear() {
  QMutexLocker lock(&mutex_);
  byId_.clear();
}

qsizetype SharedUsers::size() const {
  QMutexLocker lock(&mutex_);
  return byId_.size();
}

}  // namespace plovix
