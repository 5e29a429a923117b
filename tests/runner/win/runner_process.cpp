/*
 * Runs plovix.exe as a child process and returns its exit code with the lines written to a log
 * file. Settings travel through environment variables of the test process, which are set just
 * before the start and removed right after it, so one run does not affect the next. The log is
 * deleted before the run and again once it is read. The query methods then search the collected
 * lines by their beginnings.
 */
#include "runner_process.h"

#include "engine_project.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
// A guard against a runner that never ends; it is no measure of speed.
constexpr DWORD kHangGuardMs = 120000;
}  // namespace

// Returns whole lines, prefix included. A trailing blank in the prefix matters: "module " leaves
// out "module_arg a", while "module_" takes it in.
std::vector<std::string> RunnerRun::linesStartingWith(const std::string& prefix) const {
  std::vector<std::string> lines;
  for (const std::string& line : record)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

int RunnerRun::indexOf(const std::string& prefix) const {
  for (size_t i = 0; i < record.size(); ++i)
    if (record[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  return -1;
}

std::wstring TestProgramFolder() { return ExecutableFolder(); }

RunnerRun RunRunner(const RunnerOptions& options) {
  RunnerRun run;
  // Needs a running test: outside one, current_test_info() is null. The test's name goes into the
  // log's name, so several runs within one test reuse the same file.
  const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
  wchar_t temp[MAX_PATH + 1];
  ::GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring log =
      std::wstring(temp) + L"plovix_stub_" + std::wstring(test.begin(), test.end()) + L".log";
  ::DeleteFileW(log.c_str());

  // The runner inherits the stub's settings from this process.
  const char* names[] = {"DPI", "FAIL", "STEPS"};
  // Clears values left in the surrounding environment, so settings a test does not name are unset
  // for the runner.
  for (const char* name : names)
    ::SetEnvironmentVariableA((std::string("PLOVIX_STUB_ENGINE_") + name).c_str(), nullptr);
  ::SetEnvironmentVariableW(L"PLOVIX_STUB_ENGINE_LOG", log.c_str());
  for (const auto& [name, value] : options.stub)
    ::SetEnvironmentVariableA(("PLOVIX_STUB_ENGINE_" + name).c_str(), value.c_str());

  const std::wstring program = TestProgramFolder() + L"\\plovix.exe";
  // The quotes keep a folder with blanks in its name from being split into several arguments.
  std::wstring commandLine = L"\"" + program + L"\"";
  if (!options.arguments.empty()) commandLine += L" " + options.arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write to the command line, hence the mutable data() of a local string.
  const BOOL started = ::CreateProcessW(
      program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
      options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str(), &startup,
      &process);
  ::SetEnvironmentVariableW(L"PLOVIX_STUB_ENGINE_LOG", nullptr);
  for (const auto& [name, value] : options.stub)
    ::SetEnvironmentVariableA(("PLOVIX_STUB_ENGINE_" + name).c_str(), nullptr);
  if (!started) {
    ADD_FAILURE() << "cannot start plovix.exe: error " << ::GetLastError();
    // The caller sees an empty record and an exit code still at STILL_ACTIVE.
    return run;
  }
  // After a forced end the second wait lets the process finish, so the exit code is final and the
  // log can still be read for clues.
  if (::WaitForSingleObject(process.hProcess, kHangGuardMs) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "plovix.exe did not end";
    ::TerminateProcess(process.hProcess, 99);
    ::WaitForSingleObject(process.hProcess, INFINITE);
  }
  ::GetExitCodeProcess(process.hProcess, &run.exitCode);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);

  std::ifstream file(log.c_str());
  for (std::string line; std::getline(file, line);) run.record.push_back(line);
  file.close();
  ::DeleteFileW(log.c_str());
  return run;
}
