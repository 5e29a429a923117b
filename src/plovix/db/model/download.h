/*
 * Defines three records kept in the local database, each with an identifier from which its row key
 * is hashed. The converters carry them through rows, the filters find a download or an app-info
 * record by identifier, and the traits at the end connect the records to the typed collections.
 */
#pragma once
// The download queue, the measured tweet-card heights and the stored
// app-info records.

#include "plovix/components/changelog/model/changelog_data.h"
#include "plovix/db/model/traits.h"

#include <QDateTime>

namespace plovix {

// The number of the status is what gets stored, so existing values must keep their places. A new
// one goes at the end and needs a name in toString and a higher count in both readers of the
// status.
enum class DownloadStatus { init, downloading, downloaded, removed };
QString toString(DownloadStatus status);

struct Download {
  QString id;  // the file name, also the identifier
  std::optional<QString> url;
  int64_t size = 0;
  std::optional<QString> title;
  std::optional<QString> image;
  std::optional<int64_t> durationSecond;
  std::optional<QDateTime> createTime;
  DownloadStatus status = DownloadStatus::init;
};

// One height per tid: a second record with the same tid has the same identifier and therefore the
// same key.
struct FrameTemp {
  std::optional<QString> tid;
  std::optional<double> h;
  QString id() const { return tid.value_or(QString()); }
};

// A stored app-info record; its identifier is the version.
struct Changelog : ChangelogData {
  Changelog() = default;
  // Makes plain app-info data storable by copying it into a record that can give an identifier.
  // Being explicit, it keeps the copy visible where it happens.
  explicit Changelog(const ChangelogData& data) : ChangelogData(data) {}
  QString id() const { return version.value_or(QString()); }
};

platform::db::CollectionSchema downloadSchema();
platform::db::CollectionSchema frameTempSchema();
platform::db::CollectionSchema changelogSchema();

int64_t serializeDownload(const Download& record, platform::db::Row& out);
Download deserializeDownload(const platform::db::Row& row);
platform::db::Value deserializeDownloadProp(const platform::db::Row& row, int property);
int64_t serializeFrameTemp(const FrameTemp& record, platform::db::Row& out);
FrameTemp deserializeFrameTemp(const platform::db::Row& row);
platform::db::Value deserializeFrameTempProp(const platform::db::Row& row, int property);
int64_t serializeChangelog(const Changelog& record, platform::db::Row& out);
Changelog deserializeChangelog(const platform::db::Row& row);
platform::db::Value deserializeChangelogProp(const platform::db::Row& row, int property);

namespace DownloadQueryFilter {
platform::db::Query<Download>& idEqualTo(platform::db::Query<Download>& q, const QString& value);
}
namespace ChangelogQueryFilter {
platform::db::Query<Changelog>& idEqualTo(platform::db::Query<Changelog>& q, const QString& value);
}
namespace ChangelogQuerySortBy {
platform::db::Query<Changelog>& sortByIdDesc(platform::db::Query<Changelog>& q);
}

}  // namespace plovix

// Placed after the converter declarations, which the macro calls by name, and outside the
// namespace, as the specialization requires.
PLOVIX_DB_TRAITS(Download, serializeDownload, deserializeDownload)
PLOVIX_DB_TRAITS(FrameTemp, serializeFrameTemp, deserializeFrameTemp)
PLOVIX_DB_TRAITS(Changelog, serializeChangelog, deserializeChangelog)
