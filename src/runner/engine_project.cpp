/*
 * Works out where the engine's files lie: the running executable's path is read into a growing
 * buffer, cut at its last separator, and joined with the project folder and the engine's file
 * names.
 */
#include "engine_project.h"

#include "platform/engine/plovix_engine.h"

#include <cstring>
#include <windows.h>

namespace {
std::wstring widen(const char* ascii) { return std::wstring(ascii, ascii + strlen(ascii)); }
}  // namespace

std::wstring ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // A return equal to the buffer size means the path was cut: a 300-character path fills the
    // first 260 slots, the buffer doubles to 520, and the next call returns 300.
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    // Truncated: a long path.
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

EngineProject::EngineProject(const std::wstring& folder) {
  const std::wstring base = ExecutableFolder() + L"\\" + folder + L"\\";
  assetsPath_ = base + widen(PLOVIX_ENGINE_ASSETS_FOLDER);
  icuDataPath_ = base + widen(PLOVIX_ICU_DATA_FILE);
  modulePath_ = base + widen(PLOVIX_MODULE_FILE);
}
