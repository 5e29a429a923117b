/*
 * Gives the process a console and turns its command line into UTF-8 strings, with one WideToUtf8
 * call per argument.
 */
#include "utils.h"

#include "platform/engine/plovix_engine.h"

#include <cstdio>
#include <io.h>
#include <iostream>
#include <windows.h>

void AttachOrCreateConsole() {
  // This fails when the process already has a console; the standard streams are then left as they
  // are.
  if (!::AllocConsole()) return;
  FILE* unused;
  if (freopen_s(&unused, "CONOUT$", "w", stdout)) _dup2(_fileno(stdout), 1);
  if (freopen_s(&unused, "CONOUT$", "w", stderr)) _dup2(_fileno(stdout), 2);
  std::ios::sync_with_stdio();
  plovix_engine_resync_output_streams();
}

std::vector<std::string> EntrypointArgumentsOf(const wchar_t* commandLine) {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(commandLine, &argc);
  if (argv == nullptr) return {};
  std::vector<std::string> arguments;
  // The first one is the program's own name.
  for (int i = 1; i < argc; ++i) arguments.push_back(WideToUtf8(argv[i]));
  ::LocalFree(argv);
  return arguments;
}

std::vector<std::string> CollectEntrypointArguments() {
  return EntrypointArgumentsOf(::GetCommandLineW());
}

std::string WideToUtf8(const wchar_t* text) {
  if (text == nullptr) return {};
  const int withTerminator =
      ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
  // The first call counts the terminator, the second is given an explicit length and does not: "é"
  // measures 3, so 2 bytes are reserved and 2 must be written. A failed measurement returns 0,
  // which makes this -1 and leads to the empty result.
  const int length = withTerminator - 1;
  std::string utf8;
  if (length <= 0 || static_cast<size_t>(length) > utf8.max_size()) return {};
  utf8.resize(static_cast<size_t>(length));
  const int written =
      ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(wcslen(text)),
                            utf8.data(), length, nullptr, nullptr);
  if (written != length) return {};
  return utf8;
}
