/*
 * Turns "a video is playing" into a request that the desktop keep the display on, and watches
 * whether a window of the program can be seen at all. DisplayWakeLock keeps at most one handle of
 * an inhibitor, which is either the Windows execution state or a screen saver cookie fetched over
 * D-Bus. WindowPresence filters the application's events, looks at the windows again on a later
 * turn of the event loop and signals only a change. VideoEnvironment::system() bundles an
 * inhibitor and a presence for the controllers.
 */
#include "platform/video/display_wake_lock.h"

#include "platform/logging/logger.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QWindow>

#ifdef _WIN32
#include <windows.h>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace platform {

namespace {

const Logger& logger() { return Logger::get(QStringLiteral("DisplayWakeLock")); }

#ifdef _WIN32
// The execution state belongs to the UI thread, where every request runs.
class ExecutionStateInhibitor final : public ScreenSaverInhibitor {
 public:
  int inhibit(const QString&) override {
    // Only the first of several handles sets the state and only the last one given back clears it:
    // with handles 1 and 2 out, returning 1 changes nothing.
    if (held_.isEmpty())
      SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
    held_.insert(++next_);
    return next_;
  }
  void uninhibit(int handle) override {
    if (!held_.remove(handle) || !held_.isEmpty()) return;
    SetThreadExecutionState(ES_CONTINUOUS);
  }

 private:
  QSet<int> held_;
  int next_ = 0;
};
#else
// Asks the desktop's screen saver over the session bus, without waiting for
// its answer on the window's thread: a request given back before its
// cookie came is given back when it comes.
class ScreenSaverBusInhibitor final : public QObject, public ScreenSaverInhibitor {
 public:
  int inhibit(const QString& reason) override {
    const int handle = ++next_;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a bus the handle is still a valid number, but it is in neither table, so giving it
    // back does nothing.
    if (!bus.isConnected()) return handle;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kService), QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << reason;
    pending_.insert(handle);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, handle, watcher] {
      watcher->deleteLater();
      QDBusPendingReply<uint> reply = *watcher;
      // The entry is gone if uninhibit(handle) ran before the answer. The cookie is then sent
      // straight back below instead of being stored, or the display would stay on with nobody
      // holding the handle.
      const bool wanted = pending_.remove(handle);
      if (reply.isError()) {
        if (!warned_) logger().info(QStringLiteral("no screen saver to keep the display on"));
        warned_ = true;
        return;
      }
      if (wanted)
        cookies_.insert(handle, reply.value());
      else
        send(reply.value());
    });
    return handle;
  }
  void uninhibit(int handle) override {
    pending_.remove(handle);
    const auto it = cookies_.find(handle);
    if (it == cookies_.end()) return;
    send(it.value());
    cookies_.erase(it);
  }
  ~ScreenSaverBusInhibitor() override {
    for (uint cookie : std::as_const(cookies_)) send(cookie);
  }

 private:
  static constexpr const char* kService = "org.freedesktop.ScreenSaver";
  static constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
  static void send(uint cookie) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kService), QStringLiteral("UnInhibit"));
    call << cookie;
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
  }

  QSet<int> pending_;
  QHash<int, uint> cookies_;
  int next_ = 0;
  bool warned_ = false;
};
#endif

}  // namespace

std::shared_ptr<ScreenSaverInhibitor> systemScreenSaverInhibitor() {
#ifdef _WIN32
  return std::make_shared<ExecutionStateInhibitor>();
#else
  return std::make_shared<ScreenSaverBusInhibitor>();
#endif
}

DisplayWakeLock::DisplayWakeLock(std::shared_ptr<ScreenSaverInhibitor> inhibitor)
    : inhibitor_(std::move(inhibitor)) {}

DisplayWakeLock::~DisplayWakeLock() { release(); }

void DisplayWakeLock::toggle(bool enable) {
  // Equal states return early, so repeated toggles neither ask twice nor lose a handle. The
  // inhibitors here count handles up from 1, which leaves -1 free to mean none.
  if (!inhibitor_ || enable == held()) return;
  if (enable) {
    handle_ = inhibitor_->inhibit(QStringLiteral("Playing a video"));
  } else {
    inhibitor_->uninhibit(handle_);
    handle_ = -1;
  }
}

WindowPresence::WindowPresence(QObject* parent) : QObject(parent) {
  if (qApp) qApp->installEventFilter(this);
  // This first look runs inside the constructor, so it uses this class's own onScreen even if a
  // subclass overrides it.
  update();
}

WindowPresence::~WindowPresence() = default;

void WindowPresence::update() {
  queued_ = false;
  bool present = false;
  bool any = false;
  for (QWindow* w : QGuiApplication::topLevelWindows()) {
    const auto type = w->type();
    // Skipped before any is set: a tooltip alone neither makes the program present nor counts as a
    // window that is away.
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) continue;
    any = true;
    if (onScreen(*w)) present = true;
  }
  // Before the first window there is nothing to be away from.
  if (!any) present = true;
  if (present == present_) return;
  present_ = present;
  emit presenceChanged(present);
}

bool WindowPresence::onScreen(const QWindow& window) const {
  // The minimised flag alone misses a window that is unmapped without it
  // (hidden by the desktop, on another workspace): exposure tells.
  return window.isVisible() && window.isExposed() && !(window.windowStates() & Qt::WindowMinimized);
}

bool WindowPresence::eventFilter(QObject* watched, QEvent* e) {
  // A burst such as Show followed by Expose leads to one update, since queued_ holds back the rest
  // until that update starts.
  const auto type = e->type();
  if ((type == QEvent::WindowStateChange || type == QEvent::Show || type == QEvent::Hide ||
       type == QEvent::Expose) &&
      qobject_cast<QWindow*>(watched) && !queued_) {
    // Once the window has taken its new state.
    queued_ = true;
    QMetaObject::invokeMethod(this, &WindowPresence::update, Qt::QueuedConnection);
  }
  // False lets the event go on to its window; this filter only looks.
  return false;
}

std::shared_ptr<VideoEnvironment> VideoEnvironment::system() {
  auto env = std::make_shared<VideoEnvironment>();
  env->inhibitor = systemScreenSaverInhibitor();
  env->presence = std::make_shared<WindowPresence>();
  return env;
}

}  // namespace platform
