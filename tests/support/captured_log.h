#pragma once

// The log while a test runs: every record from fine up, kept off the
// console, as "message" or "message (error)". Records may come from worker
// threads, so the lines are guarded.

#include "platform/logging/logger.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plovix_test {

class CapturedLog {
 public:
  CapturedLog() : level_(platform::Logger::level()) {
    platform::Logger::setLevel(platform::LogLevel::fine);
    platform::Logger::setConsoleOutput(false);
    subscription_ = platform::Logger::root().onRecord([this](const platform::LogRecord& r) {
      std::string line = r.message.toStdString();
      if (!r.errorText.isEmpty()) line += " (" + r.errorText.toStdString() + ")";
      std::lock_guard lock(mutex_);
      lines.push_back(std::move(line));
    });
  }
  ~CapturedLog() {
    subscription_.cancel();
    platform::Logger::setLevel(level_);
    platform::Logger::setConsoleOutput(true);
  }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  bool contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> snapshot() const {
    std::lock_guard lock(mutex_);
    return lines;
  }

  std::vector<std::string> lines;

 private:
  mutable std::mutex mutex_;
  platform::LogLevel level_;
  platform::LogSubscription subscription_;
};

}  // namespace plovix_test
