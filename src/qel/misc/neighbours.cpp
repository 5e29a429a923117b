#include "qel/misc/neighbours.h"

#include <QUrl>

namespace qel {

double fontSizeDeltaForId(int id) {
  switch (id) {
    case -2:
      return -4;
    case -1:
      return -2;
    case 1:
      return 2;
    case 2:
      return 4;
    default:
      return 0;
  }
}

std::optional<QString> filenameFromUrl(const QString& url) {
  const qsizetype slash = url.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return std::nullopt;
  qsizetype end = url.lastIndexOf(QLatin1Char('?'));
  if (end < slash) end = url.size();
  const QString name = url.mid(slash + 1, end - slash - 1);
  if (name.isEmpty()) return std::nullopt;
  return name;
}

bool isWebUrl(const QString& url) {
  const QUrl u(url);
  const QString scheme = u.scheme().toLower();
  return u.isValid() && !u.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace qel
