#pragma once
// Signing in with the text of a browser cookie header, and signing out. The
// cookie text is a credential: it goes to the session store and nowhere else.

#include "platform/async/lifetime.h"
#include "platform/logging/logger.h"
#include "platform/state/providers.h"
#include "plovix/components/login/service_addresses.h"
#include "qel/router/router.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

namespace platform {
class Clock;
}
namespace plovix {

class AuthBackend;

// Whether the text names both session cookies (plain substring tests).
bool cookieHasSession(const QString& cookie);
// No line break or other control character: it becomes a header value.
bool isPlainCookie(const QString& cookie);

class Login : public QObject, public platform::LoggerMixin {
  Q_OBJECT
 public:
  // `notify` shows a short message to the user (the snack bar).
  Login(AuthBackend& auth, ServiceAddresses addresses, std::function<void(const QString&)> notify,
        QObject* parent = nullptr);

  QCoro::Task<bool> loginByCookies(QString cookie);
  QCoro::Task<bool> loginDesktop(QString cookie) { return loginByCookies(std::move(cookie)); }

 private:
  QCoro::Task<bool> login3(QString cookie);

  AuthBackend& auth_;
  ServiceAddresses addresses_;
  std::function<void(const QString&)> notify_;
  platform::Lifetime lifetime_;
};

class Logout : public QObject, public platform::LoggerMixin {
  Q_OBJECT
 public:
  Logout(AuthBackend& auth, platform::Clock& clock, QObject* parent = nullptr);
  void setRouter(qel::router::Router* router) { router_ = router; }
  // Shows the sign-in start page, then clears the session. A cookie the
  // credential store could not remove has been reported to the user by the
  // session services; it is logged here and the task still completes.
  QCoro::Task<void> logout();

 private:
  AuthBackend& auth_;
  platform::Clock& clock_;
  QPointer<qel::router::Router> router_;
  platform::Lifetime lifetime_;
};

// The program's sign-in action: the app shell's, published by the
// composition root once the shell exists (null before).
extern const platform::state::StateProvider<QPointer<Login>> loginProvider;

// The program's sign-out action: the app shell's, published once the shell
// exists (null before).
extern const platform::state::StateProvider<QPointer<Logout>> logoutProvider;

}  // namespace plovix
