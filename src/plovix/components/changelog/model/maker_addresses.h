#pragma once
// The maker's addresses: the app-info service, the community groups, the
// web site, the store pages and the privacy and terms pages. Settings of
// the preference store over built-in defaults.

#include "platform/state/providers.h"

#include <QString>

namespace platform {
class PreferenceStore;
}

namespace plovix {

struct MakerAddresses {
  QString appInfoOrigin = QStringLiteral("https://api.plovix.app");
  QString communityEnglishUrl = QStringLiteral("https://t.me/plovix_app_en");
  QString communityChineseUrl = QStringLiteral("https://t.me/plovix_app_zh");
  QString websiteUrl = QStringLiteral("https://plovix.app");
  QString androidStoreUrl =
      QStringLiteral("https://play.google.com/store/apps/details?id=app.plovix");
  QString appleStoreUrl = QStringLiteral("https://apps.apple.com/app/plovix/id6450000000");
  QString privacyPolicyUrl = QStringLiteral("https://plovix.app/privacy");
  QString termsOfUseUrl = QStringLiteral("https://plovix.app/terms");

  // The stored settings "appInfoOrigin", "communityEnglishUrl",
  // "communityChineseUrl", "makerWebsiteUrl", "androidStoreUrl",
  // "appleStoreUrl", "privacyPolicyUrl" and "termsOfUseUrl" over the defaults.
  static MakerAddresses load(const platform::PreferenceStore* store);
};

extern const platform::state::Provider<MakerAddresses> makerAddressesProvider;

}  // namespace plovix
