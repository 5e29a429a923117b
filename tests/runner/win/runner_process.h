#pragma once
// Starts plovix.exe beside the test program with the stub engine, waits for
// it to end and reads what the stub recorded.

#include <string>
#include <utility>
#include <vector>
#include <windows.h>

struct RunnerRun {
  DWORD exitCode = STILL_ACTIVE;
  std::vector<std::string> record;

  // Lines starting with `prefix`, in order.
  std::vector<std::string> linesStartingWith(const std::string& prefix) const;
  // Position of the first line starting with `prefix`, or -1.
  int indexOf(const std::string& prefix) const;
};

struct RunnerOptions {
  std::wstring arguments;
  // PLOVIX_STUB_ENGINE_* settings, without the prefix: {"DPI", "144"}.
  std::vector<std::pair<std::string, std::string>> stub;
  std::wstring workingDirectory;
};

std::wstring TestProgramFolder();
RunnerRun RunRunner(const RunnerOptions& options);
