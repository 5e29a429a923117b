/*
 * Applies window options to one top-level QWidget through Qt's flags, states and geometry. The
 * widget is held by a QPointer that turns null when it is destroyed, so calls made after that do
 * nothing or return empty values. Sizes name the outer frame, which equals the client area until
 * the window manager has framed the window. A one-shot event filter therefore repeats the fitting
 * once the frame appears, going back through the same size and centring calls.
 */
#include "platform/window/window_control.h"

#include <QEvent>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {

WindowControl::WindowControl(QWidget* window) : window_(window) {}

// Asking for winId() makes Qt create the native window if there is none yet; the returned id is
// not needed.
void WindowControl::ensureInitialized() {
  if (window_) window_->winId();
}

QSizeF WindowControl::size() const {
  if (!window_) return {};
  return window_->frameGeometry().size();
}

// Runs synchronously, `ready` included. Order matters: the title bar step resets the window type
// to Qt::Window, so the taskbar step must follow it, and centring reads the frame size that the
// size step has just set. Changing window flags hides a visible widget, so showing belongs in
// `ready`.
void WindowControl::waitUntilReadyToShow(const WindowOptions& options,
                                         const std::function<void()>& ready) {
  ensureInitialized();
  if (options.titleBarStyle)
    setTitleBarStyle(*options.titleBarStyle, options.windowButtonVisibility);
  if (isFullScreen()) setFullScreen(false);
  if (isMaximized()) unmaximize();
  if (isMinimized()) restore();
  if (options.size) setSize(*options.size);
  if (options.center) center();
  if (options.backgroundColor) setBackgroundColor(*options.backgroundColor);
  if (options.skipTaskbar) setSkipTaskbar(*options.skipTaskbar);
  if (options.title) setTitle(*options.title);
  if (ready) ready();
}

void WindowControl::setTitleBarStyle(TitleBarStyle style, bool windowButtonVisibility) {
  if (!window_) return;
  Qt::WindowFlags flags = Qt::Window;
  if (style == TitleBarStyle::hidden) flags |= Qt::FramelessWindowHint;
  if (windowButtonVisibility)
    flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
             Qt::WindowCloseButtonHint;
  else
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (window_->windowFlags() != flags) window_->setWindowFlags(flags);
}

bool WindowControl::isFullScreen() const { return window_ && window_->isFullScreen(); }

// Only the full-screen bit changes, so a maximised window is still maximised after leaving full
// screen.
void WindowControl::setFullScreen(bool fullScreen) {
  if (!window_) return;
  window_->setWindowState(fullScreen ? (window_->windowState() | Qt::WindowFullScreen)
                                     : (window_->windowState() & ~Qt::WindowFullScreen));
}

bool WindowControl::isMaximized() const { return window_ && window_->isMaximized(); }

void WindowControl::unmaximize() {
  if (window_) window_->setWindowState(window_->windowState() & ~Qt::WindowMaximized);
}

bool WindowControl::isMinimized() const { return window_ && window_->isMinimized(); }

void WindowControl::restore() {
  if (window_) window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
}

void WindowControl::setSize(QSize size) {
  if (!window_) return;
  // The size names the outer frame; the frame's margins come off the client.
  const QSize margins = window_->frameGeometry().size() - window_->geometry().size();
  window_->resize(size - margins);
}

// In an area 1920 by 1040 at (0, 0), an 800 by 600 frame goes to (560, 220). A frame 2000 wide
// would get x = -40, which is raised to 0.
QPoint WindowControl::centeredIn(QSize frame, const QRect& area) {
  QPoint p(area.x() + (area.width() - frame.width()) / 2,
           area.y() + (area.height() - frame.height()) / 2);
  p.setX(std::max(p.x(), area.x()));
  p.setY(std::max(p.y(), area.y()));
  return p;
}

void WindowControl::center() {
  if (!window_) return;
  QScreen* screen = window_->screen();
  if (!screen) return;
  window_->move(centeredIn(window_->frameGeometry().size(), screen->availableGeometry()));
}

void WindowControl::setBackgroundColor(const QColor& color) {
  if (!window_) return;
  QPalette p = window_->palette();
  p.setColor(QPalette::Window, color);
  window_->setPalette(p);
}

void WindowControl::setSkipTaskbar(bool skip) {
  // The type is a multi-bit value whose bits Qt::Tool shares with other types, so it is masked out
  // and compared whole.
  if (!window_) return;
  // Qt marks a tool window to keep it off the taskbar.
  const bool isTool = (window_->windowFlags() & Qt::WindowType_Mask) == Qt::Tool;
  if (skip == isTool) return;
  window_->setWindowFlags((window_->windowFlags() & ~Qt::WindowType_Mask) |
                          (skip ? Qt::Tool : Qt::Window));
}

void WindowControl::setTitle(const QString& title) {
  if (window_) window_->setWindowTitle(title);
}

void WindowControl::show() {
  if (window_) window_->show();
}

QRect WindowControl::availableArea() const {
  QScreen* screen = window_ ? window_->screen() : nullptr;
  return screen ? screen->availableGeometry() : QRect();
}

namespace {

// Waits on the window's moves and resizes for the frame to show up.
class FrameWatcher : public QObject {
 public:
  // The window is the parent, so it deletes a watcher that never fires, and the raw pointer stays
  // valid for the watcher's life.
  explicit FrameWatcher(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != window_ || (e->type() != QEvent::Move && e->type() != QEvent::Resize))
      return false;
    if (window_->frameGeometry() == window_->geometry()) return false;  // not framed yet
    // The filter goes before the resize and move below, whose own events would otherwise come back
    // here. Deletion is deferred because this object's method is still running.
    window_->removeEventFilter(this);
    deleteLater();
    if (window_->isMaximized() || window_->isFullScreen()) return false;
    WindowControl control(window_);
    const QRect area = control.availableArea();
    const QSize frame = window_->frameGeometry().size();
    if (area.isEmpty() || (frame.width() <= area.width() && frame.height() <= area.height()))
      return false;
    // With an area of 1920 by 1040, a frame of 1936 by 1000 is cut to 1920 by 1000; setSize then
    // takes the margins off for the client.
    control.setSize(frame.boundedTo(area.size()));
    control.center();
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace

void WindowControl::keepInsideWhenFramed() {
  if (window_) new FrameWatcher(window_);
}

void WindowControl::focus() {
  if (!window_) return;
  window_->raise();
  window_->activateWindow();
}

}  // namespace platform
