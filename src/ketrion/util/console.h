#pragma once
// Stand-in for the retired console print, kept only until the local
// database's code and tests print through the platform logger; drop it then.

#include "platform/logging/logger.h"

#include <QString>

#include <functional>
#include <string_view>
#include <utility>

namespace ketrion::console {

using Sink = std::function<void(std::string_view)>;

inline Sink& currentSink() {
  static Sink sink;
  return sink;
}

inline Sink setSink(Sink sink) { return std::exchange(currentSink(), std::move(sink)); }

inline void print(std::string_view line) {
  if (currentSink()) return currentSink()(line);
  platform::print(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

inline void debug(std::string_view line) { print(line); }

}  // namespace ketrion::console
