// A stand-in for the engine library: records what the runner asks of it in
// a file, draws a plain frame into its view, and after the first frame runs
// the steps a test asks for. Set through the environment:
//   PLOVIX_STUB_ENGINE_LOG    the record, one line per call (UTF-8)
//   PLOVIX_STUB_ENGINE_DPI    what the monitor DPI query answers (96)
//   PLOVIX_STUB_ENGINE_FAIL   "engine" or "view": that part cannot be made
//   PLOVIX_STUB_ENGINE_STEPS  after the first frame, in order ("close"):
//     font    sends WM_FONTCHANGE to the window
//     answer  sends the message the hook answers
//     dpi     sends WM_DPICHANGED with a rectangle at 192 DPI
//     hookdpi the same, answered by the hook
//     close   closes the window
#include "stub_engine_control.h"

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <windows.h>

struct PlovixRegistrar {
  std::string name;
};

// What one created engine keeps. plovix_engine_create hands it out, and it is deleted either by
// plovix_engine_destroy or by the view controller that took it over.
struct PlovixEngine {
  // Holds a single pending callback. The next kFrameMessage clears it before calling it, so each
  // registration fires at most once.
  PlovixFrameCallback nextFrame = nullptr;
  void* nextFrameData = nullptr;
  // Owning pointers keep a registrar at one address while the map grows, so the raw pointers
  // handed to plugins stay valid as long as the engine does.
  std::map<std::string, std::unique_ptr<PlovixRegistrar>> registrars;
  std::vector<std::string> arguments;
};

struct PlovixView {
  HWND window = nullptr;
};

struct PlovixViewController {
  // The controller owns the engine from plovix_view_controller_create on, so deleting the
  // controller deletes the engine too.
  std::unique_ptr<PlovixEngine> engine;
  PlovixView view;
  int frames = 0;
  // True only while sendDpiChange sends its message for the "hookdpi" step; the top-level message
  // hook reads it to decide whether to answer WM_DPICHANGED.
  bool hookAnswersDpi = false;
};

namespace {

// Both private messages go to the view's own window, while kStubAnsweredMessage is sent to the
// top-level window. The frame message leads to the steps message, and that only after the first
// frame.
constexpr UINT kFrameMessage = WM_APP + 1;
constexpr UINT kStepsMessage = WM_APP + 2;
constexpr const wchar_t* kViewClass = L"PlovixStubEngineView";

std::string environment(const char* name) {
  char value[1024];
  const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof(value));
  // The call returns 0 for an unset variable and the needed size when the buffer is too small.
  // Both give an empty string, so a value of 1024 characters or more counts as unset.
  return length > 0 && length < sizeof(value) ? std::string(value, length) : std::string();
}

std::string utf8(const wchar_t* text) {
  if (text == nullptr) return "(null)";
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // The reported size includes the terminating zero: for "ab" it is 3 and the string gets 2
  // characters. The second call then writes its zero onto the string's own terminator. A failed
  // conversion reports 0 and gives an empty string.
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

void record(const std::string& line) { plovix_stub_record(line.c_str()); }

// Writes left, top, width and height, not the right and bottom edges: {40, 50, 2600, 1490} becomes
// "40 50 2560 1440".
std::string rectText(const RECT& r) {
  std::ostringstream out;
  out << r.left << ' ' << r.top << ' ' << (r.right - r.left) << ' ' << (r.bottom - r.top);
  return out.str();
}

std::string messageName(UINT message) {
  switch (message) {
    case WM_DPICHANGED:
      return "WM_DPICHANGED";
    case WM_FONTCHANGE:
      return "WM_FONTCHANGE";
    case WM_CLOSE:
      return "WM_CLOSE";
    case WM_DESTROY:
      return "WM_DESTROY";
    case kStubAnsweredMessage:
      return "ANSWERED_MESSAGE";
  }
  return {};
}

// Records the frame in screen coordinates, but the view relative to the client area.
// MapWindowPoints treats the RECT as two points, hence the count of 2, so a view that fills the
// client area gives the same text on both lines.
void recordGeometry(HWND view) {
  HWND root = ::GetAncestor(view, GA_ROOT);
  RECT window{}, client{}, content{};
  ::GetWindowRect(root, &window);
  ::GetClientRect(root, &client);
  ::GetWindowRect(view, &content);
  ::MapWindowPoints(nullptr, root, reinterpret_cast<POINT*>(&content), 2);
  record("window " + rectText(window));
  record("client " + rectText(client));
  record("view " + rectText(content));
  record(std::string("view_parent ") + (::GetParent(view) == root ? "window" : "other"));
}

// SendMessageW returns only after the window has handled the message. The suggested rectangle may
// therefore live on this stack frame, the flag covers exactly this one change, and the sizes read
// afterwards are those the window ended up with.
void sendDpiChange(HWND root, PlovixViewController* controller, bool answered) {
  controller->hookAnswersDpi = answered;
  RECT suggested{40, 50, 40 + 2560, 50 + 1440};
  ::SendMessageW(root, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  controller->hookAnswersDpi = false;
  RECT now{}, client{}, content{};
  ::GetWindowRect(root, &now);
  record("after_dpi " + rectText(now));
  // The view follows the window's new size.
  ::GetClientRect(root, &client);
  ::GetWindowRect(controller->view.window, &content);
  ::MapWindowPoints(nullptr, root, reinterpret_cast<POINT*>(&content), 2);
  record("after_dpi_client " + rectText(client));
  record("after_dpi_view " + rectText(content));
}

void runSteps(PlovixViewController* controller) {
  // Looked up when the steps run, because the view starts under HWND_MESSAGE and has the runner's
  // window as its root only once it has been moved there.
  HWND root = ::GetAncestor(controller->view.window, GA_ROOT);
  std::string steps = environment("PLOVIX_STUB_ENGINE_STEPS");
  if (steps.empty()) steps = "close";
  std::istringstream list(steps);
  std::string step;
  // Names are compared exactly, without trimming: in "font, close" the second step is " close",
  // which is recorded but does nothing.
  while (std::getline(list, step, ',')) {
    record("step " + step);
    if (step == "font") {
      ::SendMessageW(root, WM_FONTCHANGE, 0, 0);
    } else if (step == "answer") {
      // If the window returns the hook's result unchanged, this records "answered 23130", which is
      // 0x5A5A in decimal.
      record("answered " + std::to_string(::SendMessageW(root, kStubAnsweredMessage, 0, 0)));
    } else if (step == "dpi" || step == "hookdpi") {
      // Close is posted while the other steps are sent, so steps listed after "close" still run
      // before the window handles WM_CLOSE.
      sendDpiChange(root, controller, step == "hookdpi");
    } else if (step == "close") {
      ::PostMessageW(root, WM_CLOSE, 0, 0);
    }
  }
}

void paintFrame(HWND window, PlovixViewController* controller) {
  PAINTSTRUCT paint;
  // BeginPaint also marks the window as painted; without it Windows would keep sending WM_PAINT.
  HDC dc = ::BeginPaint(window, &paint);
  RECT bounds;
  ::GetClientRect(window, &bounds);
  HBRUSH background = ::CreateSolidBrush(RGB(21, 32, 43));
  ::FillRect(dc, &bounds, background);
  ::DeleteObject(background);
  RECT band{bounds.left, bounds.top, bounds.right, bounds.top + 64};
  HBRUSH accent = ::CreateSolidBrush(RGB(29, 155, 240));
  ::FillRect(dc, &band, accent);
  ::DeleteObject(accent);

  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(255, 255, 255));
  std::ostringstream text;
  text << "Stub engine: frame " << (controller ? controller->frames : 0) << "\n"
       << "view " << (bounds.right - bounds.left) << " x " << (bounds.bottom - bounds.top) << "\n"
       << "arguments:";
  if (controller)
    for (const std::string& a : controller->engine->arguments) text << " [" << a << "]";
  // The text starts 88 pixels down, which leaves 24 below the 64 pixel band, the same margin as at
  // the other edges.
  RECT textBox{bounds.left + 24, bounds.top + 88, bounds.right - 24, bounds.bottom - 24};
  const std::string body = text.str();
  ::DrawTextA(dc, body.c_str(), static_cast<int>(body.size()), &textBox, DT_LEFT | DT_TOP);
  ::EndPaint(window, &paint);
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null for messages that arrive while the window is being created, and again once
  // plovix_view_controller_destroy has cleared it. Each use below has to allow for that.
  auto* controller =
      reinterpret_cast<PlovixViewController*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_PAINT:
      paintFrame(window, controller);
      return 0;
    case kFrameMessage: {
      if (controller == nullptr) return 0;
      // A frame is drawn whether or not the window shows, as a real engine
      // renders off screen.
      ++controller->frames;
      HWND root = ::GetAncestor(window, GA_ROOT);
      record("frame " + std::to_string(controller->frames) +
             " visible=" + std::to_string(::IsWindowVisible(root) ? 1 : 0));
      PlovixEngine* engine = controller->engine.get();
      // The slot is emptied before the call, so a callback that registers another one keeps it for
      // the next frame. Visibility is recorded before and after, which shows whether the callback
      // made the window visible.
      if (PlovixFrameCallback callback = engine->nextFrame) {
        engine->nextFrame = nullptr;
        callback(engine->nextFrameData);
        record("after_frame_callback visible=" + std::to_string(::IsWindowVisible(root) ? 1 : 0));
      }
      ::InvalidateRect(window, nullptr, TRUE);
      // Geometry is read after the callback, so it includes what the callback did. The steps are
      // posted rather than run here, so this frame's handling ends first, and later frames do not
      // start them again.
      if (controller->frames == 1) {
        recordGeometry(window);
        ::PostMessageW(window, kStepsMessage, 0, 0);
      }
      return 0;
    }
    case kStepsMessage:
      if (controller != nullptr) runSteps(controller);
      return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

extern "C" {

// The file is opened and closed for every line, so what was recorded survives an abrupt end of the
// process. Binary mode keeps "\n" from becoming "\r\n". Without a log path, or when the file
// cannot be opened, the line is dropped.
void plovix_stub_record(const char* line) {
  const std::string path = environment("PLOVIX_STUB_ENGINE_LOG");
  if (path.empty()) return;
  if (FILE* file = std::fopen(path.c_str(), "ab")) {
    std::fprintf(file, "%s\n", line);
    std::fclose(file);
  }
}

// The returned text belongs to the registrar, and so lasts only as long as its engine.
const char* plovix_stub_registrar_name(PlovixRegistrarRef registrar) {
  return registrar ? registrar->name.c_str() : "(null)";
}

// The properties are recorded before anything can fail, so a run that is told to fail still shows
// what it was given. Null is returned for a forced failure, a module that does not load or an
// entry that is not found; otherwise the caller owns the engine.
PlovixEngineRef plovix_engine_create(const PlovixEngineProperties* properties) {
  record("engine_create");
  record("assets " + utf8(properties->assets_path));
  record("icu " + utf8(properties->icu_data_path));
  record("module " + utf8(properties->module_path));
  record(std::string("entrypoint ") + (properties->entrypoint ? properties->entrypoint : "(null)"));
  if (environment("PLOVIX_STUB_ENGINE_FAIL") == "engine") return nullptr;

  auto engine = std::make_unique<PlovixEngine>();
  for (int i = 0; i < properties->entrypoint_argc; ++i)
    engine->arguments.push_back(properties->entrypoint_argv[i]);
  // Runs the app module's entry as the engine would, with a C argument vector.
  HMODULE module = ::LoadLibraryW(properties->module_path);
  if (module == nullptr) {
    record("module_missing");
    return nullptr;
  }
  const char* name = properties->entrypoint && *properties->entrypoint ? properties->entrypoint
                                                                       : PLOVIX_MODULE_ENTRY_NAME;
  auto entry =
      reinterpret_cast<PlovixModuleEntry>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
  if (entry == nullptr) {
    record("entry_missing");
    return nullptr;
  }
  // The pointers refer to the engine's own strings, so that vector must not change while the entry
  // runs. The final null is not counted: two arguments make three elements and an argc of 2.
  std::vector<char*> argv;
  for (std::string& a : engine->arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The entry's result is only recorded; a non-zero one still yields an engine.
  record("entry_result " + std::to_string(entry(static_cast<int>(argv.size() - 1), argv.data())));
  return engine.release();
}

// Meant for an engine that no view controller has taken, since a controller deletes its own.
bool plovix_engine_destroy(PlovixEngineRef engine) {
  record("engine_destroy");
  delete engine;
  return true;
}

void plovix_engine_set_next_frame_callback(PlovixEngineRef engine, PlovixFrameCallback callback,
                                           void* user_data) {
  record("next_frame_callback");
  engine->nextFrame = callback;
  engine->nextFrameData = user_data;
}

void plovix_engine_reload_system_fonts(PlovixEngineRef) { record("reload_system_fonts"); }

PlovixRegistrarRef plovix_engine_get_plugin_registrar(PlovixEngineRef engine,
                                                      const char* plugin_name) {
  record(std::string("registrar ") + plugin_name);
  // Asking again for the same name returns the same registrar, though each request is recorded.
  auto& registrar = engine->registrars[plugin_name];
  if (!registrar) registrar = std::make_unique<PlovixRegistrar>(PlovixRegistrar{plugin_name});
  return registrar.get();
}

PlovixViewControllerRef plovix_view_controller_create(int width, int height,
                                                      PlovixEngineRef engine) {
  record("view_controller_create " + std::to_string(width) + " " + std::to_string(height));
  auto controller = std::make_unique<PlovixViewController>();
  // Ownership passes before any failure is tested, so the engine is gone even when null is
  // returned. The caller must not use or destroy it after that.
  controller->engine.reset(engine);
  if (environment("PLOVIX_STUB_ENGINE_FAIL") == "view") {
    record("engine_shutdown");
    return nullptr;
  }
  // A second controller in the process finds the class already registered. That call fails, its
  // result is ignored, and the window is created from the existing class.
  WNDCLASSW viewClass{};
  viewClass.lpfnWndProc = viewProcedure;
  viewClass.hInstance = ::GetModuleHandleW(nullptr);
  viewClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  viewClass.lpszClassName = kViewClass;
  ::RegisterClassW(&viewClass);
  controller->view.window =
      ::CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                        HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (controller->view.window == nullptr) {
    record("view_window_failed");
    return nullptr;
  }
  ::SetWindowLongPtrW(controller->view.window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(controller.get()));
  return controller.release();
}

void plovix_view_controller_destroy(PlovixViewControllerRef controller) {
  record("view_controller_destroy");
  // As a child, the view is destroyed along with its parent window, so it may already be gone. If
  // it is still there, its controller pointer is cleared first, so that messages sent during
  // destruction find null.
  if (::IsWindow(controller->view.window)) {
    ::SetWindowLongPtrW(controller->view.window, GWLP_USERDATA, 0);
    ::DestroyWindow(controller->view.window);
  }
  record("engine_shutdown");
  delete controller;
}

PlovixEngineRef plovix_view_controller_get_engine(PlovixViewControllerRef controller) {
  return controller->engine.get();
}

PlovixViewRef plovix_view_controller_get_view(PlovixViewControllerRef controller) {
  return &controller->view;
}

// Posting returns before the frame is drawn, and each call causes one frame of its own. Nothing
// else here posts a frame, so a next-frame callback waits until this is called.
void plovix_view_controller_force_redraw(PlovixViewControllerRef controller) {
  record("force_redraw");
  ::PostMessageW(controller->view.window, kFrameMessage, 0, 0);
}

bool plovix_view_controller_handle_top_level_message(PlovixViewControllerRef controller, HWND,
                                                     UINT message, WPARAM, LPARAM,
                                                     LRESULT* result) {
  const std::string name = messageName(message);
  if (!name.empty()) record("hook " + name);
  // The result is written only when true is returned; on false the caller has to go on handling
  // the message itself.
  if (message == kStubAnsweredMessage || (message == WM_DPICHANGED && controller->hookAnswersDpi)) {
    *result = message == kStubAnsweredMessage ? kStubAnswer : 0;
    return true;
  }
  return false;
}

HWND plovix_view_get_window(PlovixViewRef view) { return view->window; }

UINT plovix_get_dpi_for_monitor(HMONITOR) {
  const std::string dpi = environment("PLOVIX_STUB_ENGINE_DPI");
  // A set value must begin with a number, since std::stoul throws otherwise; "144" answers 144 for
  // whichever monitor is asked about.
  const UINT answer = dpi.empty() ? 96 : static_cast<UINT>(std::stoul(dpi));
  record("dpi_query " + std::to_string(answer));
  return answer;
}

void plovix_engine_resync_output_streams() { record("resync_output_streams"); }

}  // extern "C"
