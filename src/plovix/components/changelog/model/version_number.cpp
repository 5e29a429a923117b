/*
 * Splits version texts into numbers and compares them part by part.
 */
#include "plovix/components/changelog/model/version_number.h"

#include <QStringList>

#include <algorithm>

namespace plovix {

std::optional<std::vector<qint64>> versionNumbers(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  std::vector<qint64> numbers;
  for (const QString& part : trimmed.split(u'.')) {
    // An empty part rejects texts such as "1..2" or "1.". Fifteen digits always fit a qint64, so
    // the conversion below cannot overflow.
    if (part.isEmpty() || part.size() > 15) return std::nullopt;
    if (!std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
      return std::nullopt;
    numbers.push_back(part.toLongLong());
  }
  return numbers;
}

int compareVersions(const QString& a, const QString& b) {
  const auto x = versionNumbers(a).value_or(std::vector<qint64>{0});
  const auto y = versionNumbers(b).value_or(std::vector<qint64>{0});
  for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    // The shorter version is filled up with zeros. For "1.10.0" and "1.9.9" the first parts are
    // equal and 10 against 9 decides, giving 1.
    const qint64 p = i < x.size() ? x[i] : 0;
    const qint64 q = i < y.size() ? y[i] : 0;
    if (p != q) return p < q ? -1 : 1;
  }
  return 0;
}

}  // namespace plovix
