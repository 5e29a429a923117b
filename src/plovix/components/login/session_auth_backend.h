#pragma once
// The shell's view of the session services: the sign-in state, the login
// record and the session's operations, all held by the provider container.

#include "platform/state/container.h"
#include "plovix/components/login/auth_backend.h"

namespace plovix {

class SessionAuthBackend final : public AuthBackend {
  Q_OBJECT
 public:
  explicit SessionAuthBackend(const platform::state::ProviderContainer& container,
                              QObject* parent = nullptr);

  AuthenticationStatus status() const override;
  std::optional<SignedInUser> user() const override;
  void setStatus(AuthenticationStatus status) override;
  QCoro::Task<void> restoreSession() override;
  QCoro::Task<void> setAuth(QString cookie, QString userId, QString userName) override;
  QCoro::Task<void> clearAuth() override;
  QCoro::Task<SignedInUser> onLogin() override;
  QCoro::Task<void> onLogout() override;

 private:
  const platform::state::ProviderContainer& container_;
  platform::state::ProviderSubscription subscription_;
};

}  // namespace plovix
