#pragma once
// The app-info record of the maker's service: the current release of each
// platform. Every field may be absent; the JSON key of a field is its name.

#include <QString>

#include <optional>
#include <string>

namespace ketrion_generated {
class JsonValue;
}

namespace plovix {

// The 55 fields in their order: S(name) a text, B(name) a flag.
// clang-format off
#define PLOVIX_CHANGELOG_FIELDS(S, B) \
  S(iosVersion) S(iosMinimumVersion) S(iosCheckVersion) S(iosId) S(iosURL) \
  B(iosAd) B(iosForceUpgrade) S(iosUpdateDesc) S(iosBuyUrl) S(iosBuyUrlChina) \
  S(macVersion) S(macMinimumVersion) S(macCheckVersion) S(macId) S(macURL) \
  B(macAd) B(macForceUpgrade) S(macUpdateDesc) S(macBuyUrl) S(macBuyUrlChina) \
  S(androidVersion) S(androidMinimumVersion) S(androidCheckVersion) S(androidId) S(androidUrl) \
  B(androidAd) B(androidForceUpgrade) S(androidUpdateDesc) S(androidBuyUrl) S(androidBuyUrlChina) \
  S(androidApkMd5) S(windowsVersion) S(windowsMinimumVersion) S(windowsCheckVersion) S(windowsId) \
  S(windowsUrl) B(windowsAd) B(windowsForceUpgrade) S(windowsUpdateDesc) S(windowsBuyUrl) \
  S(windowsBuyUrlChina) S(windowsFileMd5) S(linuxVersion) S(linuxMinimumVersion) S(linuxCheckVersion) \
  S(linuxId) S(linuxUrl) B(linuxAd) B(linuxForceUpgrade) S(linuxUpdateDesc) \
  S(linuxBuyUrl) S(linuxBuyUrlChina) S(linuxFileMd5) S(updateDesc) S(version)
// clang-format on

class ChangelogData {
 public:
#define PLOVIX_S(n) std::optional<QString> n;
#define PLOVIX_B(n) std::optional<bool> n;
  PLOVIX_CHANGELOG_FIELDS(PLOVIX_S, PLOVIX_B)
#undef PLOVIX_S
#undef PLOVIX_B

  static constexpr int fieldCount = 55;

  // Reads an object; a missing key or null leaves the field absent, a value
  // of the wrong kind throws ketrion_generated::RecordError.
  static ChangelogData fromJson(const ketrion_generated::JsonValue& json);
  // All 55 keys in field order, absent fields as null.
  std::string toJson() const;
};

}  // namespace plovix
