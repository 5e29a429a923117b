#pragma once
// The single-feature collections at work: the download queue, the card
// heights and the stored app-info records.

#include "plovix/db/local_database.h"

namespace platform {
class Clock;
}

namespace plovix {

// The file name of a media URL: after its last "/" and before its last "?",
// made a safe base name; "media" when no name can be taken.
QString downloadFileName(const QString& mediaUrl);

struct QueuedMedia {
  QString url;  // the best variant
  QString image;
  std::optional<double> durationSeconds;
};

// waiting: another program holds the database; the record is put once it
// lets go.
enum class QueueResult { queued, alreadyQueued, notWebUrl, waiting };
// Puts a new init record unless one with the same file name is queued.
QueueResult queueDownload(LocalDatabase& db, const QueuedMedia& media, platform::Clock& clock);
// What the user is told when a change of the download list waits.
QString downloadsWaitingText();

// Replaces the stored record of the data's version (present, not empty).
// False when the record has no version. Written once another program
// holding the database lets go.
bool storeChangelog(LocalDatabase& db, const ChangelogData& data);
// The stored record with the greatest version text; a failing read is
// printed and gives nothing.
std::optional<Changelog> latestChangelog(const LocalDatabase& db);

}  // namespace plovix
