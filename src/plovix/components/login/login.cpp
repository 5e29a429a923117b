/*
 * Signs in with a cookie string and signs out again, keeping the backend's status in step. After a
 * check of the text, login3 stores the cookie, reads the user with it and stores it again with the
 * user's id and name; a failed step leads to one shared path that resets the status and clears the
 * record. Both flows take a lifetime ticket before they first suspend and test it afterwards, as
 * the object may be gone by then.
 */
#include "plovix/components/login/login.h"

#include "platform/async/clock.h"
#include "plovix/components/login/auth_backend.h"
#include "qel/router/router.h"

#include <algorithm>

namespace plovix {

// Looks only for the two names and for unwanted characters; whether the session works shows when
// onLogin reads the user.
bool cookieHasSession(const QString& cookie) {
  return !cookie.isEmpty() && cookie.contains(QStringLiteral("ct0")) &&
         cookie.contains(QStringLiteral("auth_token")) && isPlainCookie(cookie);
}

bool isPlainCookie(const QString& cookie) {
  // Tabs and line breaks fall below 0x20 and are refused, while a space, 0x20 itself, passes.
  return std::none_of(cookie.begin(), cookie.end(), [](QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control;
  });
}

Login::Login(AuthBackend& auth, ServiceAddresses addresses,
             std::function<void(const QString&)> notify, QObject* parent)
    : QObject(parent), auth_(auth), addresses_(std::move(addresses)), notify_(std::move(notify)) {}

QCoro::Task<bool> Login::loginByCookies(QString cookie) {
  if (!cookieHasSession(cookie)) co_return false;
  co_return co_await login3(std::move(cookie));
}

QCoro::Task<bool> Login::login3(QString cookie) {
  const auto ticket = lifetime_.ticket();
  auth_.setStatus(AuthenticationStatus::awaitingAuthentication);
  log().info(QStringLiteral("logging in"));
  // C++ allows no co_await inside a catch block, so the exception is kept and handled after it.
  std::exception_ptr failure;
  std::optional<SignedInUser> user;
  try {
    // The id and name are still unknown, but onLogin reads the user through the stored record, so
    // the cookie goes in first.
    co_await auth_.setAuth(cookie, QString(), QString());
    user = co_await auth_.onLogin();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!ticket) co_return false;
  // A user alone is not enough: if the status is no longer authenticated, the attempt counts as
  // failed.
  if (user && auth_.status() == AuthenticationStatus::authenticated) {
    try {
      co_await auth_.setAuth(cookie, user->id, user->name);
      co_return true;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!ticket) co_return false;
  }
  log().warning(QStringLiteral("login failed\n\nIf this issue is persistent, see\n") +
                    addresses_.troubleshootingUrl,
                failure);
  if (notify_) notify_(QStringLiteral("authentication failed, please try again"));
  auth_.setStatus(AuthenticationStatus::unauthenticated);
  // A session that could not be confirmed is not kept.
  try {
    co_await auth_.clearAuth();
  } catch (...) {
    if (ticket) log().warning(QStringLiteral("unable to clear the unconfirmed session"));
  }
  co_return false;
}

Logout::Logout(AuthBackend& auth, platform::Clock& clock, QObject* parent)
    : QObject(parent), auth_(auth), clock_(clock) {}

QCoro::Task<void> Logout::logout() {
  const auto ticket = lifetime_.ticket();
  log().fine(QStringLiteral("logging out"));
  if (router_)
    router_->goNamed(QStringLiteral("desktop_login_cookie"), {},
                     {{QStringLiteral("transition"), QStringLiteral("fade")}});
  // The pause lets the page change run before the session is cleared.
  co_await clock_.sleep(std::chrono::milliseconds(300));
  if (!ticket) co_return;
  std::exception_ptr failure;
  try {
    co_await auth_.onLogout();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && ticket) log().warning(QStringLiteral("sign-out incomplete"), failure);
}

// Starts out null, and a QPointer turns null again when its object is deleted, so readers must
// check it.
const platform::state::StateProvider<QPointer<Login>> loginProvider(
    [](const platform::state::Ref&) { return QPointer<Login>(); },
    {QStringLiteral("LoginProvider")});

const platform::state::StateProvider<QPointer<Logout>> logoutProvider(
    [](const platform::state::Ref&) { return QPointer<Logout>(); },
    {QStringLiteral("LogoutProvider")});

}  // namespace plovix
