#pragma once
// Control of the desktop window the app draws into: size, position, title,
// title bar, state and showing. One instance per top-level window.

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace platform {

enum class TitleBarStyle { normal, hidden };

struct WindowOptions {
  std::optional<QSize> size;
  bool center = false;
  std::optional<QColor> backgroundColor;
  std::optional<bool> skipTaskbar;
  std::optional<QString> title;
  std::optional<TitleBarStyle> titleBarStyle;
  bool windowButtonVisibility = true;
};

class WindowControl {
 public:
  explicit WindowControl(QWidget* window);

  // Makes sure the native window exists; the later calls act on it.
  void ensureInitialized();
  // The outer size, frame included once the window manager has framed it.
  QSizeF size() const;

  // Applies the options in a fixed order (title bar, leave full screen,
  // un-maximise, restore, size, centre, background, taskbar, title), then
  // calls `ready`, which normally shows and focuses the window.
  void waitUntilReadyToShow(const WindowOptions& options, const std::function<void()>& ready);

  void setTitleBarStyle(TitleBarStyle style, bool windowButtonVisibility);
  bool isFullScreen() const;
  void setFullScreen(bool fullScreen);
  bool isMaximized() const;
  void unmaximize();
  bool isMinimized() const;
  void restore();
  void setSize(QSize size);
  void center();
  void setBackgroundColor(const QColor& color);
  void setSkipTaskbar(bool skip);
  void setTitle(const QString& title);
  void show();
  void focus();

  // The part of the window's screen free of panels and docks; empty when
  // the window has no screen.
  QRect availableArea() const;
  // Once the window manager has put its frame around the shown window, fits
  // the framed window inside the available area again when the frame made
  // it larger (the size asked for before showing could not count the frame).
  // Acts once; a window without a frame is left alone.
  void keepInsideWhenFramed();

  QWidget* window() const { return window_; }

  // The top-left corner that centres a frame of `frame` in `area`; a frame
  // larger than the area keeps its top-left corner inside it, so the title
  // bar stays reachable.
  static QPoint centeredIn(QSize frame, const QRect& area);

 private:
  QPointer<QWidget> window_;
};

}  // namespace platform
