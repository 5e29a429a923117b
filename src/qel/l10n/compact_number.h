#pragma once

#include <QString>

#include <cstdint>

namespace qel {

// A number in the short compact form of a locale ("1.2K" for 1234 in
// English); the message layer's default locale when none is named.
QString formatCompact(std::int64_t number, const QString& localeName = {});

}  // namespace qel
