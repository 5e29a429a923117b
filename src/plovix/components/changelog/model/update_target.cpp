/*
 * Picks from an app-info record the version, notes, force flag and address that fit the running
 * system, with the windows flag deciding each choice.
 */
#include "plovix/components/changelog/model/update_target.h"

#include "plovix/components/changelog/model/maker_addresses.h"

#include <QUrl>

namespace plovix {

UpdateTarget UpdateTarget::running() {
#ifdef Q_OS_WIN
  return {true, MakerAddresses{}.websiteUrl};
#else
  return {false, MakerAddresses{}.websiteUrl};
#endif
}

std::optional<QString> UpdateTarget::availableVersion(const ChangelogData& record) const {
  if (windows) return record.windowsVersion;
  // Presence decides, not content: an empty linuxVersion still wins over version.
  return record.linuxVersion ? record.linuxVersion : record.version;
}

std::optional<QString> UpdateTarget::notes(const ChangelogData& record) const {
  return windows ? record.windowsUpdateDesc : record.linuxUpdateDesc;
}

bool UpdateTarget::forced(const ChangelogData& record) const {
  // An absent flag counts as not forced.
  return windows && record.windowsForceUpgrade.value_or(false);
}

std::optional<QString> UpdateTarget::address(const ChangelogData& record) const {
  const std::optional<QString> text = windows ? record.windowsUrl : std::optional(releasePage);
  if (!text) return std::nullopt;
  const QUrl url(text->trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
    return std::nullopt;
  return url.toString();
}

}  // namespace plovix
