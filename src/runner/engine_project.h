#pragma once
// What the engine is started with: its files in a folder beside the
// executable, and the arguments for the app module's entry.

#include <string>
#include <vector>

class EngineProject {
 public:
  // `folder` is relative to the executable's own folder (never the working
  // directory, which the user chooses).
  explicit EngineProject(const std::wstring& folder);

  const std::wstring& assetsPath() const { return assetsPath_; }
  const std::wstring& icuDataPath() const { return icuDataPath_; }
  const std::wstring& modulePath() const { return modulePath_; }
  // Empty: the module's default entry.
  const std::string& entrypoint() const { return entrypoint_; }

  const std::vector<std::string>& entrypointArguments() const { return entrypointArguments_; }
  void setEntrypointArguments(std::vector<std::string> arguments) {
    entrypointArguments_ = std::move(arguments);
  }

 private:
  std::wstring assetsPath_;
  std::wstring icuDataPath_;
  std::wstring modulePath_;
  std::string entrypoint_;
  std::vector<std::string> entrypointArguments_;
};

// The folder of the running executable, without a trailing separator.
std::wstring ExecutableFolder();
