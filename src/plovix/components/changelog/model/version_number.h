#pragma once
// Release versions ("1.10.0") compared number by number: 1.10.0 is newer
// than 1.9.9, and 1.4 equals 1.4.0.

#include <QString>

#include <optional>
#include <vector>

namespace plovix {

// The numbers of a version text; nothing when it is empty or any part is
// not a decimal number.
std::optional<std::vector<qint64>> versionNumbers(const QString& text);

// Negative, zero or positive as `a` is older than, the same as or newer
// than `b`; a version that does not read counts as 0.
int compareVersions(const QString& a, const QString& b);

}  // namespace plovix
