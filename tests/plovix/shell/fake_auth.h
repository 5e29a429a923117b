#pragma once
// A session store in memory: what was stored, and a scripted answer for
// reading the signed-in user.

#include "plovix/components/login/auth_backend.h"

#include <stdexcept>

namespace plovix::test {

class FakeAuth final : public AuthBackend {
 public:
  AuthenticationStatus state = AuthenticationStatus::unauthenticated;
  std::optional<SignedInUser> signedIn;
  std::optional<SignedInUser> acceptsWith;  // what reading the user gives; throws when absent
  bool storedSession = false;               // restoreSession signs in with acceptsWith
  QStringList records;                      // "cookie|id|name" for each setAuth
  bool cleared = false;
  int logins = 0, logouts = 0, restores = 0;

  AuthenticationStatus status() const override { return state; }
  std::optional<SignedInUser> user() const override { return signedIn; }
  void setStatus(AuthenticationStatus s) override {
    state = s;
    emit changed();
  }
  QCoro::Task<void> restoreSession() override {
    ++restores;
    if (storedSession && acceptsWith) {
      signedIn = acceptsWith;
      setStatus(AuthenticationStatus::authenticated);
    }
    co_return;
  }
  QCoro::Task<void> setAuth(QString cookie, QString id, QString name) override {
    records << cookie + u'|' + id + u'|' + name;
    co_return;
  }
  QCoro::Task<void> clearAuth() override {
    cleared = true;
    records.clear();
    co_return;
  }
  QCoro::Task<SignedInUser> onLogin() override {
    ++logins;
    if (!acceptsWith) throw std::runtime_error("unable to initialize user");
    signedIn = acceptsWith;
    setStatus(AuthenticationStatus::authenticated);
    co_return *acceptsWith;
  }
  QCoro::Task<void> onLogout() override {
    ++logouts;
    records.clear();
    signedIn.reset();
    setStatus(AuthenticationStatus::unauthenticated);
    co_return;
  }
};

}  // namespace plovix::test
