#pragma once
// Where the running program gets an update. On Windows: the installer the
// app-info record names, compared by the record's Windows version, and
// forced when the record says so. On any other system the record's
// installer is of no use: the release is the record's Linux one (its
// version when it names none), the update opens the maker's release page,
// and it is never forced.

#include "plovix/components/changelog/model/changelog_data.h"

#include <QString>

#include <optional>

namespace plovix {

struct UpdateTarget {
  bool windows = false;
  // The maker's page of releases, opened off Windows.
  QString releasePage;

  // The system this program runs on, with the maker's default page.
  static UpdateTarget running();

  // The release this system compares with.
  std::optional<QString> availableVersion(const ChangelogData& record) const;
  // The notes of this system's release.
  std::optional<QString> notes(const ChangelogData& record) const;
  bool forced(const ChangelogData& record) const;
  // What "update" opens: https only; nothing when there is no such address.
  std::optional<QString> address(const ChangelogData& record) const;
};

}  // namespace plovix
