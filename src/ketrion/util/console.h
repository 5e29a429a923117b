#pragma once
// Stand-in for the retired console print, kept only until the local
// database's code prints through the platform logger; drop it then.

#include "platform/logging/logger.h"

#include <QString>

#include <string_view>

namespace ketrion::console {

inline void print(std::string_view line) {
  platform::print(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

}  // namespace ketrion::console
