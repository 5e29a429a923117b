#pragma once
// A per-monitor-DPI-aware top-level window with one child content window.

#include <optional>
#include <string>
#include <windows.h>

struct Point {
  int x = 0;
  int y = 0;
};
struct Size {
  int width = 0;
  int height = 0;
};
// A position and size in physical pixels.
struct Frame {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Frame&) const = default;
};

// Logical origin and size on a monitor of `dpi` (96 is 100 %), truncated.
Frame ScaleToDpi(Point origin, Size size, UINT dpi);

// The title bar's dark mode for a value of "AppsUseLightTheme": dark exactly
// when it is 0; none when it could not be read, leaving the bar as it is.
std::optional<BOOL> ImmersiveDarkModeFor(std::optional<DWORD> appsUseLightTheme);
// "AppsUseLightTheme" of the current user, when it is there as a DWORD.
std::optional<DWORD> ReadAppsUseLightTheme();
void ApplyImmersiveDarkMode(HWND window);

class Win32Window {
 public:
  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the window hidden, scaled by the DPI of the monitor nearest to
  // `origin`; false when it or its content cannot be created.
  bool Open(const std::wstring& title, Point origin, Size size);
  void Close();
  // The child fills the client area and gets the focus.
  void AttachChild(HWND content);
  void Reveal();
  RECT ClientBounds() const;
  void SetQuitWhenClosed(bool quitWhenClosed) { quitWhenClosed_ = quitWhenClosed; }

  HWND window() const { return window_; }

 protected:
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  virtual bool AfterCreate() { return true; }
  virtual void BeforeDestroy() {}

 private:
  friend LRESULT CALLBACK WindowProcedure(HWND, UINT, WPARAM, LPARAM);

  bool quitWhenClosed_ = false;
  HWND window_ = nullptr;
  HWND child_ = nullptr;
};

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
