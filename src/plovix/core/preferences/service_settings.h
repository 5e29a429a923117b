#pragma once
// The service's hosts and the web client's bearer token: settings with the
// service's public defaults; tests point the hosts at 127.0.0.1.

#include "platform/state/providers.h"

#include <QString>

#include <string>

namespace plovix {

struct ServiceSettings {
  QString webOrigin = QStringLiteral("https://x.com");
  QString uploadOrigin = QStringLiteral("https://upload.x.com");
  std::string bearerToken;  // empty: the client's default
};

extern const platform::state::Provider<ServiceSettings> serviceSettingsProvider;

}  // namespace plovix
