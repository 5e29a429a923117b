/*
 * Runs the start-up once per object: the services and the session restore overlap, then the state
 * becomes initialized and the router moves on to a home or sign-in page. initialize() only marks
 * the part of run() that executes inside its caller. The coroutine may outlive the object, so
 * run() checks its lifetime ticket after waiting and before it touches members again.
 */
#include "plovix/components/application/application.h"

#include "platform/async/next_turn.h"
#include "plovix/components/login/auth_backend.h"
#include "qel/router/router.h"

#include <QCoreApplication>

#include <coroutine>

namespace plovix {

using qel::router::Params;

const platform::state::StateProvider<QPointer<Application>> applicationProvider(
    [](const platform::state::Ref&) { return QPointer<Application>(); },
    {QStringLiteral("ApplicationProvider")});

const platform::state::StateProvider<ApplicationState> applicationStateProvider(
    [](const platform::state::Ref&) { return ApplicationState::uninitialized; },
    {QStringLiteral("ApplicationStateProvider")});

QString toString(ApplicationState state) {
  return state == ApplicationState::initialized ? QStringLiteral("ApplicationState.initialized")
                                                : QStringLiteral("ApplicationState.uninitialized");
}

Application::Application(AuthBackend& auth, QObject* parent) : QObject(parent), auth_(auth) {}

QCoro::Task<void> Application::initialize(std::optional<QString> redirect) {
  // The task runs at once up to its first suspension, so run() sees this flag as true only if
  // nothing has made it wait so far.
  inCaller_ = true;
  auto running = run(std::move(redirect));
  inCaller_ = false;
  return running;
}

QCoro::Task<void> Application::run(std::optional<QString> redirect) {
  if (started_) co_return;  // once per process
  started_ = true;
  const auto ticket = lifetime_.ticket();
  std::optional<QCoro::Task<void>> services;
  // Started before the restore is awaited, so the two overlap; the task is kept and awaited
  // further down, even when the restore fails.
  if (initializeServices_) services.emplace(initializeServices_());
  try {
    co_await auth_.restoreSession();
  } catch (...) {
    // Start-up goes on as for a user who is not signed in.
    if (ticket)
      log().warning(QStringLiteral("unable to restore the session"), std::current_exception());
  }
  if (services) {
    try {
      co_await std::move(*services);
    } catch (...) {
      // Both services log and swallow their own failures.
    }
  }
  if (!ticket) co_return;
  // Nothing waited: the page change still leaves the caller first.
  if (inCaller_) co_await platform::nextTurn();
  if (!ticket) co_return;
  // Set before the signal, so a slot that calls state() reads the new value. This happens even
  // when there is no router to change the page.
  state_ = ApplicationState::initialized;
  emit stateChanged();
  if (!router_) co_return;
  const Params fade{{QStringLiteral("transition"), QStringLiteral("fade")}};
  if (auth_.status() == AuthenticationStatus::authenticated) {
    log().fine(QStringLiteral("authenticated after initialization"));
    // The text "null" counts as no redirect and leads to the named home route with a fade; other
    // values lead to "/a" without one.
    if (redirect && *redirect != QStringLiteral("null")) {
      router_->go(QStringLiteral("/a"));
      co_return;
    }
    router_->goNamed(QStringLiteral("home"), {}, fade);
  } else {
    log().fine(QStringLiteral("not authenticated after initialization"));
    router_->goNamed(QStringLiteral("desktop_login_cookie"), {}, fade);
  }
}

}  // namespace plovix
