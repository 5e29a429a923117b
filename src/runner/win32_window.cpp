/*
 * Wraps a native top-level window in an object and routes its messages to a virtual handler. Open
 * scales the requested frame, creates the window with the object as its creation parameter and
 * then calls AfterCreate; WindowProcedure stores that pointer on WM_NCCREATE and passes later
 * messages to HandleMessage. Close runs BeforeDestroy ahead of DestroyWindow, and it is reached
 * from callers as well as from WM_DESTROY, so it has to cope with being entered again. The windows
 * share one window class, tracked by ClassRegistration.
 */
#include "win32_window.h"

#include "platform/engine/plovix_engine.h"
#include "resource.h"

#include <dwmapi.h>

namespace {

constexpr const wchar_t* kWindowClassName = L"ENGINE_RUNNER_WIN32_WINDOW";
constexpr DWORD kImmersiveDarkModeAttribute = 20;
constexpr UINT kDpiChanged = 0x02E0;
constexpr UINT kColorizationColorChanged = 0x0320;

// The window class is registered by the first window and goes with the last.
struct ClassRegistration {
  // Counts Win32Window objects, whether or not they have a window open at the moment.
  int liveWindows = 0;
  bool registered = false;

  static ClassRegistration& instance() {
    static ClassRegistration registration;
    return registration;
  }

  void ensureRegistered() {
    if (registered) return;
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
    windowClass.lpszClassName = kWindowClassName;
    // A failure shows as a failing CreateWindowExW.
    ::RegisterClassW(&windowClass);
    registered = true;
  }

  void unregister() {
    ::UnregisterClassW(kWindowClassName, ::GetModuleHandleW(nullptr));
    registered = false;
  }
};

// Windows before 10 lack it; the library is held only for the call.
void enableNonClientDpiScaling(HWND window) {
  HMODULE user32 = ::LoadLibraryW(L"User32.dll");
  if (user32 == nullptr) return;
  using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);
  auto enable = reinterpret_cast<EnableNonClientDpiScalingFunction>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "EnableNonClientDpiScaling")));
  if (enable != nullptr) enable(window);
  ::FreeLibrary(user32);
}

}  // namespace

Frame ScaleToDpi(Point origin, Size size, UINT dpi) {
  // At 144 dpi the scale is 1.5, so origin 10,10 and size 1280 x 720 become 15,15 and 1920 x 1080.
  // At 120 dpi an origin of 10 gives 12.5 and is cut to 12.
  const double scale = dpi / 96.0;
  return {static_cast<int>(origin.x * scale), static_cast<int>(origin.y * scale),
          static_cast<int>(size.width * scale), static_cast<int>(size.height * scale)};
}

std::optional<BOOL> ImmersiveDarkModeFor(std::optional<DWORD> appsUseLightTheme) {
  if (!appsUseLightTheme) return std::nullopt;
  return *appsUseLightTheme == 0 ? TRUE : FALSE;
}

std::optional<DWORD> ReadAppsUseLightTheme() {
  DWORD value = 0;
  DWORD size = sizeof(value);
  const LSTATUS status = ::RegGetValueW(
      HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return value;
}

void ApplyImmersiveDarkMode(HWND window) {
  const std::optional<BOOL> dark = ImmersiveDarkModeFor(ReadAppsUseLightTheme());
  // With no readable setting the attribute is not touched, so the title bar keeps its present
  // look.
  if (!dark) return;
  const BOOL value = *dark;
  ::DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &value, sizeof(value));
}

Win32Window::Win32Window() { ++ClassRegistration::instance().liveWindows; }

Win32Window::~Win32Window() {
  // The count drops before Close, which compares it with zero to decide whether the class can go.
  // The BeforeDestroy that Close calls from here is this class's empty one, so a subclass must
  // release its own things in its own destructor.
  --ClassRegistration::instance().liveWindows;
  Close();
}

bool Win32Window::Open(const std::wstring& title, Point origin, Size size) {
  // Reopening first drops the earlier window. This object still counts as live here, so the class
  // stays registered.
  Close();
  ClassRegistration::instance().ensureRegistered();

  const POINT target{origin.x, origin.y};
  HMONITOR monitor = ::MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
  const Frame frame = ScaleToDpi(origin, size, plovix_get_dpi_for_monitor(monitor));

  HWND window = ::CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, frame.x,
                                  frame.y, frame.width, frame.height, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), this);
  // On success window_ is already set, because WM_NCCREATE is handled inside CreateWindowExW;
  // AfterCreate can therefore use ClientBounds and AttachChild.
  if (window == nullptr) return false;
  ApplyImmersiveDarkMode(window);
  return AfterCreate();
}

void Win32Window::Close() {
  // Runs even when no window is open, and a second time when DestroyWindow below leads back here
  // through WM_DESTROY, so overrides must tolerate repeated calls.
  BeforeDestroy();
  if (window_ != nullptr) {
    HWND window = window_;
    // Cleared before the call because DestroyWindow sends WM_DESTROY synchronously; the nested
    // Close then finds null and does not destroy the window twice.
    window_ = nullptr;
    ::DestroyWindow(window);
  }
  ClassRegistration& registration = ClassRegistration::instance();
  if (registration.liveWindows == 0 && registration.registered) registration.unregister();
}

void Win32Window::AttachChild(HWND content) {
  child_ = content;
  ::SetParent(content, window_);
  const RECT bounds = ClientBounds();
  ::MoveWindow(content, bounds.left, bounds.top, bounds.right - bounds.left,
               bounds.bottom - bounds.top, TRUE);
  ::SetFocus(content);
}

void Win32Window::Reveal() { ::ShowWindow(window_, SW_SHOWNORMAL); }

RECT Win32Window::ClientBounds() const {
  RECT bounds{};
  ::GetClientRect(window_, &bounds);
  return bounds;
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DESTROY:
      // The system is already destroying the window, so the handle is dropped first and Close only
      // does the remaining clean-up.
      window_ = nullptr;
      Close();
      if (quitWhenClosed_) ::PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      // Sizes can arrive while the window is being created, before a child is attached;
      // AttachChild does the first fit itself.
      if (child_ != nullptr) {
        const RECT bounds = ClientBounds();
        ::MoveWindow(child_, bounds.left, bounds.top, bounds.right - bounds.left,
                     bounds.bottom - bounds.top, TRUE);
      }
      return 0;
    case WM_ACTIVATE:
      if (child_ != nullptr) ::SetFocus(child_);
      return 0;
    case kDpiChanged: {
      // The system proposes a rectangle that suits the new DPI. Taking it over resizes the window,
      // and the WM_SIZE that follows fits the child.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      if (suggested == nullptr) return 0;
      ::SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case kColorizationColorChanged:
      ApplyImmersiveDarkMode(window);
      return 0;
  }
  // The handle is forgotten from WM_DESTROY on; the last messages still go
  // to their window.
  return ::DefWindowProcW(window_ != nullptr ? window_ : window, message, wparam, lparam);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The first point at which the object can be tied to its handle. Messages that come earlier find
  // no stored pointer and take the default path at the end.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    auto* self = static_cast<Win32Window*>(create->lpCreateParams);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    enableNonClientDpiScaling(window);
    self->window_ = window;
    return ::DefWindowProcW(window, message, wparam, lparam);
  }
  if (auto* self = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
    return self->HandleMessage(window, message, wparam, lparam);
  return ::DefWindowProcW(window, message, wparam, lparam);
}
