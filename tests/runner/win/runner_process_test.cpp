// plovix.exe run with the stub engine: what it hands the engine, the order of
// its calls, its window and its exit code.
#include "runner_process.h"

#include "stub_engine_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& text) {
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  // The size includes the closing null because the length was passed as -1; the string brings its
  // own terminator.
  std::string out(size - 1, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  return out;
}

// Each line (by its start) must come after the one before it.
void expectInOrder(const RunnerRun& run, const std::vector<std::string>& lines) {
  // Starts below the first valid position, so a line at 0 passes while a missing one, also -1,
  // fails.
  int previous = -1;
  for (const std::string& line : lines) {
    const int at = run.indexOf(line);
    EXPECT_GT(at, previous) << line;
    // A missing line leaves the mark where it was. With positions 3, -1, 5 just the second check
    // fails, and the third is still compared with 3.
    if (at >= 0) previous = at;
  }
}

// The command line a "b c" followed by a lone surrogate and an accented letter must arrive as four
// arguments. The array is spelled out unit by unit because the unpaired 0xD800 has no place in an
// ordinary literal.
TEST(RunnerProcess, ArgumentsAndPathsReachTheEngineAndTheModule) {
  wchar_t temp[MAX_PATH + 1];
  ::GetTempPathW(MAX_PATH + 1, temp);
  const wchar_t arguments[] = {L'a', L' ', L'"',   L'b', L' ',      L'c',
                               L'"', L' ', 0xD800, L' ', L'\u00e9', 0};
  // Started elsewhere: the paths still come from the program's own folder.
  const RunnerRun run = RunRunner({arguments, {}, temp});
  EXPECT_EQ(run.exitCode, 0u);
  // The expected paths are built from the test program's folder, where plovix.exe also lies, and
  // not from the working directory given to the run.
  const std::string data = utf8(TestProgramFolder()) + "\\data\\";
  EXPECT_EQ(run.linesStartingWith("assets "),
            std::vector<std::string>{"assets " + data + "engine_assets"});
  EXPECT_EQ(run.linesStartingWith("icu "), std::vector<std::string>{"icu " + data + "icudtl.dat"});
  EXPECT_EQ(run.linesStartingWith("module "),
            std::vector<std::string>{"module " + data + "app.so"});
  EXPECT_EQ(run.linesStartingWith("entrypoint "), std::vector<std::string>{"entrypoint "});
  // The program's name is dropped; the unpaired surrogate arrives empty.
  EXPECT_EQ(run.linesStartingWith("module_"),
            (std::vector<std::string>{"module_entry argc=4 terminated=1", "module_arg a",
                                      "module_arg b c", "module_arg ", "module_arg \xc3\xa9"}));
}

TEST(RunnerProcess, PluginsRegisterInOrderBeforeTheWindowShows) {
  const RunnerRun run = RunRunner({});
  EXPECT_EQ(run.exitCode, 0u);
  // Library of its own, or none for the one inside the runner.
  const std::pair<const char*, const char*> plugins[] = {
      {"ConnectivityPlugin", "connectivity_plugin"},
      {"VideoPlayerPlugin", "video_player_plugin"},
      {"WebviewWindowPlugin", "webview_window_plugin"},
      {"DynamicColorPlugin", "dynamic_color_plugin"},
      {"CrashReportCorePlugin", nullptr},
      {"EngineContextPlugin", "engine_context_plugin"},
      {"ObjectDatabasePlugin", "object_database_plugin"},
      {"PermissionsPlugin", "permissions_plugin"},
      {"ScreenInfoPlugin", "screen_info_plugin"},
      {"SharePlugin", "share_plugin"},
      {"NativeClipboardPlugin", "native_clipboard_plugin"},
      {"UrlLauncherPlugin", "url_launcher_plugin"},
      {"RuntimeCheckPlugin", "runtime_check_plugin"},
      {"WindowControlPlugin", "window_control_plugin"},
  };
  // Each plugin adds a registrar line, followed by a plugin line if it has its own library.
  // CrashReportCorePlugin therefore adds one line and the others two.
  std::vector<std::string> expected;
  for (const auto& [name, library] : plugins) {
    expected.push_back(std::string("registrar ") + name);
    if (library) expected.push_back(std::string("plugin ") + library + " registrar=" + name);
  }
  // Keeps both kinds of line in recorded order and compares the full list, so an extra, missing,
  // repeated or swapped registration fails.
  std::vector<std::string> seen;
  for (const std::string& line : run.record)
    if (line.rfind("registrar ", 0) == 0 || line.rfind("plugin ", 0) == 0) seen.push_back(line);
  EXPECT_EQ(seen, expected);
  expectInOrder(run, {"view_controller_create", "registrar WindowControlPlugin",
                      "next_frame_callback", "force_redraw", "frame 1 visible=0"});
}

TEST(RunnerProcess, HiddenUntilTheFirstFrameThenShown) {
  const RunnerRun run = RunRunner({});
  EXPECT_EQ(run.exitCode, 0u);
  expectInOrder(run, {"next_frame_callback", "force_redraw", "frame 1 visible=0",
                      "after_frame_callback visible=1"});
  // The view fills the client area of the window it was moved into.
  EXPECT_EQ(run.linesStartingWith("view_parent "), std::vector<std::string>{"view_parent window"});
  // Exactly one line is required before client[0] is used. What follows "client " is the
  // rectangle, which must equal the view's own.
  const std::vector<std::string> client = run.linesStartingWith("client ");
  ASSERT_EQ(client.size(), 1u);
  EXPECT_EQ(run.linesStartingWith("view "),
            std::vector<std::string>{"view " + client[0].substr(std::string("client ").size())});
}

struct DpiCase {
  const char* dpi;
  const char* window;
};

// Position and size both grow by dpi / 96, with fractions dropped. At 120 the factor is 1.25: 10
// becomes 12.5 and then 12, 1280 becomes 1600 and 720 becomes 900. At 144 the factor is 1.5,
// giving 15, 1920 and 1080.
TEST(RunnerProcess, OpensScaledByTheMonitorDpi) {
  const DpiCase cases[] = {
      {"96", "window 10 10 1280 720"},
      {"120", "window 12 12 1600 900"},
      {"144", "window 15 15 1920 1080"},
  };
  for (const DpiCase& c : cases) {
    const RunnerRun run = RunRunner({L"", {{"DPI", c.dpi}}});
    EXPECT_EQ(run.exitCode, 0u) << c.dpi;
    EXPECT_EQ(run.linesStartingWith("window "), std::vector<std::string>{c.window}) << c.dpi;
    // The engine's view starts at the client area's size.
    const std::vector<std::string> client = run.linesStartingWith("client ");
    // The prefix cut off below includes the origin 0 0, because the create line records a width
    // and height alone.
    ASSERT_EQ(client.size(), 1u);
    EXPECT_EQ(run.linesStartingWith("view_controller_create "),
              std::vector<std::string>{"view_controller_create " +
                                       client[0].substr(std::string("client 0 0 ").size())})
        << c.dpi;
  }
}

TEST(RunnerProcess, DpiChangeTakesTheSuggestedRectangleUnlessTheEngineAnswers) {
  // The steps are given in full, with close at the end so that the runner finishes by itself
  // instead of meeting the hang guard.
  const RunnerRun moved = RunRunner({L"", {{"STEPS", "dpi,close"}}});
  EXPECT_EQ(moved.exitCode, 0u);
  expectInOrder(moved, {"step dpi", "hook WM_DPICHANGED", "after_dpi 40 50 2560 1440"});
  const std::vector<std::string> client = moved.linesStartingWith("after_dpi_client ");
  ASSERT_EQ(client.size(), 1u);
  EXPECT_EQ(moved.linesStartingWith("after_dpi_view "),
            std::vector<std::string>{"after_dpi_view " +
                                     client[0].substr(std::string("after_dpi_client ").size())});
  // Guards the check above: if the client area had kept its first size, a view that was never
  // resized would match too. The 7 is the length of "client ".
  EXPECT_NE(client[0], "after_dpi_client " + moved.linesStartingWith("client ").at(0).substr(7));

  // Here the hook answers the message itself, so the window must keep the rectangle it opened
  // with, the same as in the 96 DPI case.
  const RunnerRun kept = RunRunner({L"", {{"STEPS", "hookdpi,close"}}});
  EXPECT_EQ(kept.exitCode, 0u);
  expectInOrder(kept, {"step hookdpi", "hook WM_DPICHANGED", "after_dpi 10 10 1280 720"});
}

TEST(RunnerProcess, EngineSeesWindowMessagesFirst) {
  const RunnerRun run = RunRunner({L"", {{"STEPS", "font,answer,close"}}});
  EXPECT_EQ(run.exitCode, 0u);
  // The answered message must come back with kStubAnswer, which shows that the hook's result is
  // passed on to the sender. The font message is seen by the hook first and still leads to a
  // reload.
  expectInOrder(
      run, {"step font", "hook WM_FONTCHANGE", "reload_system_fonts", "step answer",
            "hook ANSWERED_MESSAGE", "answered " + std::to_string(kStubAnswer), "hook WM_CLOSE",
            "hook WM_DESTROY", "view_controller_destroy", "engine_shutdown"});
  // The order check looks at first matches, so a second reload would slip past it; this count
  // catches it.
  EXPECT_EQ(run.linesStartingWith("reload_system_fonts").size(), 1u);
}

// With no steps given, the stub still records a close step, so a plain run ends by itself. The
// view controller must go before the engine shuts down.
TEST(RunnerProcess, ClosingTheWindowEndsWithZero) {
  const RunnerRun run = RunRunner({});
  EXPECT_EQ(run.exitCode, 0u);
  expectInOrder(run, {"step close", "hook WM_CLOSE", "hook WM_DESTROY", "view_controller_destroy",
                      "engine_shutdown"});
  // Started without a debugger, it makes no console of its own.
  EXPECT_EQ(run.indexOf("resync_output_streams"), -1);
}

TEST(RunnerProcess, EndsWithOneWhenTheEngineOrItsViewCannotBeMade) {
  // Both failures come before any plugin is registered or frame drawn, and both must give exit
  // code 1.
  for (const char* part : {"engine", "view"}) {
    const RunnerRun run = RunRunner({L"", {{"FAIL", part}}});
    EXPECT_EQ(run.exitCode, 1u) << part;
    // Nothing registered, nothing shown, and no engine left running.
    EXPECT_TRUE(run.linesStartingWith("registrar ").empty()) << part;
    EXPECT_TRUE(run.linesStartingWith("frame ").empty()) << part;
    // When the view fails the engine already exists, so its shutdown must be on record. When the
    // engine itself fails, no shutdown is asked for.
    if (std::string(part) == "view") {
      EXPECT_NE(run.indexOf("engine_shutdown"), -1);
    }
  }
}

}  // namespace
