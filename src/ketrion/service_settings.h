#pragma once

// Where the service lives and the web client's key. Settings, not
// constants: the defaults are those of the service's public web client,
// and tests point every origin at a local server over http.

#include <QString>

#include <string>

namespace ketrion {

struct ServiceSettings {
  static const char* const kDefaultBearerToken;

  // Scheme and host of the web pages; the API lives under "/i/api".
  QString webOrigin = QStringLiteral("https://x.com");
  // Scheme and host of the chunked media upload (inside the web host's
  // cookie domain, so the session cookies reach it).
  QString uploadOrigin = QStringLiteral("https://upload.x.com");
  // Scheme and host of the short links to tweets.
  QString shortLinkOrigin = QStringLiteral("https://mobile.x.com");
  // Where the HLS variants of videos come from.
  QString videoOrigin = QStringLiteral("https://video.twimg.com");
  // The web client's bearer token: public, but still a key; never logged.
  std::string bearerToken = kDefaultBearerToken;
};

}  // namespace ketrion
