#pragma once
// Keeping the display awake while a video plays. The engine's own inhibit
// never runs, as its frames come through callbacks: the controllers hold a
// wake lock of their own, and pause while the program's windows are away.

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QWindow;

namespace platform {

// What the desktop offers to keep the display on: each request is a handle
// until it is given back. Giving back a request still under way is fine.
class ScreenSaverInhibitor {
 public:
  virtual ~ScreenSaverInhibitor() = default;
  virtual int inhibit(const QString& reason) = 0;
  virtual void uninhibit(int handle) = 0;
};

// The system's: org.freedesktop.ScreenSaver on the session bus (Linux),
// the thread's execution state (Windows). Without either it holds nothing.
std::shared_ptr<ScreenSaverInhibitor> systemScreenSaverInhibitor();

// A wake lock: switched on and off with a flag, released by a separate
// call (and when it goes).
class DisplayWakeLock {
 public:
  explicit DisplayWakeLock(std::shared_ptr<ScreenSaverInhibitor> inhibitor);
  ~DisplayWakeLock();
  DisplayWakeLock(const DisplayWakeLock&) = delete;
  DisplayWakeLock& operator=(const DisplayWakeLock&) = delete;

  void toggle(bool enable);
  void release() { toggle(false); }
  [[nodiscard]] bool held() const { return handle_ >= 0; }

 private:
  std::shared_ptr<ScreenSaverInhibitor> inhibitor_;
  int handle_ = -1;
};

// Whether any of the program's windows is on screen: shown, not minimised
// and exposed (a window unmapped, or on another workspace, is not). Told
// whenever that changes.
class WindowPresence : public QObject {
  Q_OBJECT
 public:
  explicit WindowPresence(QObject* parent = nullptr);
  ~WindowPresence() override;
  [[nodiscard]] bool present() const { return present_; }
  // Looks at the windows again (they changed).
  void update();

 signals:
  void presenceChanged(bool present);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  // Whether this window shows on screen now.
  [[nodiscard]] virtual bool onScreen(const QWindow& window) const;

 private:
  bool present_ = true;
  bool queued_ = false;
};

// What every controller of the program gets: a wake lock over the system's
// inhibitor and the program's window presence.
struct VideoEnvironment {
  std::shared_ptr<ScreenSaverInhibitor> inhibitor;
  std::shared_ptr<WindowPresence> presence;
  static std::shared_ptr<VideoEnvironment> system();
};

}  // namespace platform
