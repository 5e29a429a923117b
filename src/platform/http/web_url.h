#pragma once
// The one test of an address the app may fetch or play: http or https with
// a host. Anything else (file, smb, capture devices of the player, ...)
// never comes from outside input.

#include <QString>
#include <QUrl>

namespace platform {

inline bool isWebUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

inline bool isWebUrl(const QString& url) { return isWebUrl(QUrl(url)); }

}  // namespace platform
