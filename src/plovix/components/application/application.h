#pragma once
// The once-per-start initialisation behind the splash page.

#include "platform/async/lifetime.h"
#include "platform/logging/logger.h"
#include "platform/state/providers.h"
#include "qel/router/router.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace plovix {

class AuthBackend;

enum class ApplicationState { uninitialized, initialized };

QString toString(ApplicationState state);

class Application : public QObject, public platform::LoggerMixin {
  Q_OBJECT
 public:
  explicit Application(AuthBackend& auth, QObject* parent = nullptr);

  ApplicationState state() const { return state_; }
  void setRouter(qel::router::Router* router) { router_ = router; }
  void setInitializeServices(std::function<QCoro::Task<void>()> start) {
    initializeServices_ = std::move(start);
  }

  // Starts the device information and connectivity services beside the
  // session restore, waits for all of them, marks the app initialised and
  // leaves the splash page for the home page or the sign-in start page.
  // Runs at once up to its first wait, so the session restore is on its way
  // before the first frame is painted; the page change itself always comes
  // on a later turn of the event loop, never inside the caller.
  QCoro::Task<void> initialize(std::optional<QString> redirect);

 signals:
  void stateChanged();

 private:
  QCoro::Task<void> run(std::optional<QString> redirect);

  AuthBackend& auth_;
  std::function<QCoro::Task<void>()> initializeServices_;
  QPointer<qel::router::Router> router_;
  ApplicationState state_ = ApplicationState::uninitialized;
  bool started_ = false;
  // Set while initialize() runs in its caller, before its first wait.
  bool inCaller_ = false;
  // Checked after each wait of initialize(): the coroutine may outlive us.
  platform::Lifetime lifetime_;
};

// The start-up coordinator of the root view, published by the composition
// root once the shell exists (null before).
extern const platform::state::StateProvider<QPointer<Application>> applicationProvider;
// The application's state, kept in step with Application::state() by the
// composition root.
extern const platform::state::StateProvider<ApplicationState> applicationStateProvider;

}  // namespace plovix
