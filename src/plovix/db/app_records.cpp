/*
 * Writes download and changelog records to the local database and reads back the changelog with
 * the greatest id. Downloads are keyed by a file name derived from the media URL, changelogs by
 * their version. Writes go through writeSoon, whose jobs may run later while another program holds
 * the database, so the lambdas carry their own copies of the collection and the record.
 */
#include "plovix/db/app_records.h"

#include "platform/async/clock.h"
#include "platform/files/safe_file_name.h"
#include "platform/http/web_url.h"
#include "platform/logging/logger.h"

#include <cmath>

namespace plovix {

QString downloadFileName(const QString& mediaUrl) {
  return platform::sanitisedBaseName(
      platform::filenameFromUrl(mediaUrl).value_or(QStringLiteral("media")));
}

QueueResult queueDownload(LocalDatabase& db, const QueuedMedia& media, platform::Clock& clock) {
  if (!platform::isWebUrl(media.url)) return QueueResult::notWebUrl;
  const QString name = downloadFileName(media.url);
  auto downloads = db.downloads();
  auto q = downloads.filter();
  // The key is the file name and not the URL, so two URLs that give the same name count as one
  // download.
  if (DownloadQueryFilter::idEqualTo(q, name).findFirst()) return QueueResult::alreadyQueued;
  Download record;
  record.id = name;
  record.title = name;
  record.url = media.url;
  record.size = 0;
  record.image = media.image;
  // An absent, infinite or NaN length leaves the field at its default; 12.9 seconds is stored as
  // 12.
  if (media.durationSeconds && std::isfinite(*media.durationSeconds))
    record.durationSecond = int64_t(std::trunc(*media.durationSeconds));
  record.createTime = clock.now().toLocalTime();
  record.status = DownloadStatus::init;
  // Looked up again when it runs: a queue that waited for another program
  // keeps the record queued meanwhile.
  const bool now = db.database().writeSoon([downloads, record]() mutable {
    auto again = downloads.filter();
    if (!DownloadQueryFilter::idEqualTo(again, record.id).findFirst()) downloads.put(record);
  });
  return now ? QueueResult::queued : QueueResult::waiting;
}

QString downloadsWaitingText() {
  return QStringLiteral(
      "Another program is using the local database: the download list changes as soon as it is "
      "free.");
}

bool storeChangelog(LocalDatabase& db, const ChangelogData& data) {
  if (!data.version || data.version->isEmpty()) return false;
  // Written later when another program holds the database.
  db.database().writeSoon([changelogs = db.changelogs(), record = Changelog(data)]() mutable {
    auto q = changelogs.filter();
    if (ChangelogQueryFilter::idEqualTo(q, record.id()).findFirst()) changelogs.remove(record.id());
    changelogs.put(record);
  });
  // True says that the data had a version, not that the write has already happened.
  return true;
}

std::optional<Changelog> latestChangelog(const LocalDatabase& db) {
  try {
    auto q = db.changelogs().filter();
    return ChangelogQuerySortBy::sortByIdDesc(q).findFirst();
  } catch (const std::exception& e) {
    platform::Logger::get(QStringLiteral("Changelog")).warning(QString::fromUtf8(e.what()));
    return std::nullopt;
  }
}

}  // namespace plovix
