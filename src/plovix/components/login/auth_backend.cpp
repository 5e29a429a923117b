/*
 * A backend that keeps only a status in memory: storing, restoring and clearing a login do
 * nothing.
 */
#include "plovix/components/login/auth_backend.h"

#include <stdexcept>

namespace plovix {

void UnwiredAuthBackend::setStatus(AuthenticationStatus status) {
  // Setting the same status again emits no signal.
  if (status_ == status) return;
  status_ = status;
  emit changed();
}

QCoro::Task<void> UnwiredAuthBackend::restoreSession() { co_return; }

QCoro::Task<void> UnwiredAuthBackend::setAuth(QString, QString, QString) { co_return; }

QCoro::Task<void> UnwiredAuthBackend::clearAuth() { co_return; }

QCoro::Task<SignedInUser> UnwiredAuthBackend::onLogin() {
  throw std::runtime_error("the session services are not available in this build");
  // Never reached, but it makes the function a coroutine: the exception is then delivered to
  // whoever awaits the task.
  co_return SignedInUser{};
}

QCoro::Task<void> UnwiredAuthBackend::onLogout() {
  setStatus(AuthenticationStatus::unauthenticated);
  co_return;
}

}  // namespace plovix
