#pragma once
// The service's web address, its sign-in page and the troubleshooting page:
// settings with defaults, so tests point them at a local server.

#include <QString>

namespace platform {
class PreferenceStore;
}

namespace plovix {

struct ServiceAddresses {
  QString webOrigin = QStringLiteral("https://x.com");
  QString signInPath = QStringLiteral("/login");
  QString troubleshootingUrl = QStringLiteral("https://x.com");
  // Empty: the client's own defaults.
  QString uploadOrigin, videoOrigin, shortLinkOrigin;

  QString signInUrl() const { return webOrigin + signInPath; }
  // The stored settings "serviceWebOrigin", "serviceSignInPath" and
  // "troubleshootingUrl", and "serviceUploadOrigin", "serviceVideoOrigin" and
  // "serviceShortLinkOrigin", over the defaults.
  static ServiceAddresses load(const platform::PreferenceStore* store);
};

}  // namespace plovix
