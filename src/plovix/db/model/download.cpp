/*
 * Converts downloads, measured heights and app-info records to database rows and back. Each schema
 * lists its columns in the order in which the matching serializer writes them, and the readers and
 * filters use the resulting numbers, counted from 1. The app-info columns are not written out by
 * hand: schema, serializer and reader expand the same field list, which keeps their order equal.
 * Keys are hashes of the identifier, which is the file name, the tid or the version.
 */
#include "plovix/db/model/download.h"

#include "plovix/db/model/storage.h"

namespace plovix {

using namespace platform::db;
using namespace db_storage;

QString toString(DownloadStatus status) {
  // Indexed by the status number, so the names must follow the order of the enum. A status added
  // there without a name here would read past the end of the array.
  static const char* names[] = {"init", "downloading", "downloaded", "removed"};
  return QStringLiteral("DownloadStatus.") + QLatin1String(names[int(status)]);
}

CollectionSchema downloadSchema() {
  return {QStringLiteral("Download"),
          {{QStringLiteral("id"), PropertyType::string},
           {QStringLiteral("url"), PropertyType::string},
           {QStringLiteral("size"), PropertyType::long_},
           {QStringLiteral("title"), PropertyType::string},
           {QStringLiteral("image"), PropertyType::string},
           {QStringLiteral("durationSecond"), PropertyType::long_},
           {QStringLiteral("createTime"), PropertyType::dateTime},
           {QStringLiteral("status"), PropertyType::byte}}};
}

CollectionSchema frameTempSchema() {
  return {QStringLiteral("FrameTemp"),
          {{QStringLiteral("tid"), PropertyType::string, true},
           {QStringLiteral("h"), PropertyType::double_},
           {QStringLiteral("id"), PropertyType::string}}};
}

CollectionSchema changelogSchema() {
  CollectionSchema s{QStringLiteral("Changelog"), {{QStringLiteral("id"), PropertyType::string}}};
// The field list calls the first macro for a text field and the second for a flag. The #n turns
// the field's name into the column's name, so renaming a field also renames its column.
#define PLOVIX_S(n) s.properties.push_back({QStringLiteral(#n), PropertyType::string});
#define PLOVIX_B(n) s.properties.push_back({QStringLiteral(#n), PropertyType::bool_});
  PLOVIX_CHANGELOG_FIELDS(PLOVIX_S, PLOVIX_B)
#undef PLOVIX_S
#undef PLOVIX_B
  return s;
}

int64_t serializeDownload(const Download& r, Row& out) {
  // The id and the size are written directly because they are not optional; the helpers around the
  // other values turn an empty optional into an absent value.
  out = {r.id,
         text(r.url),
         r.size,
         text(r.title),
         text(r.image),
         number(r.durationSecond),
         dateTime(r.createTime),
         int64_t(r.status)};
  return keyHash(r.id);
}

Download deserializeDownload(const Row& row) {
  Download r;
  r.id = stringAt(row, 1).value_or(QString());
  r.url = stringAt(row, 2);
  // size is not optional: an absent one reads as the smallest long.
  r.size = longAt(row, 3).value_or(std::numeric_limits<int64_t>::min());
  r.title = stringAt(row, 4);
  r.image = stringAt(row, 5);
  r.durationSecond = longAt(row, 6);
  r.createTime = dateTimeAt(row, 7);
  // There are four statuses, so a stored 3 reads as removed, while 4 or an absent byte falls back
  // to init.
  r.status = enumAt<DownloadStatus>(row, 8, 4);
  return r;
}

// The status takes the same fallback as in the whole record, and an absent identifier becomes
// empty text.
Value deserializeDownloadProp(const Row& row, int property) {
  const Value& v = propertyAt(row, property);
  if (property == 8) return int64_t(enumAt<DownloadStatus>(row, 8, 4));
  if (property == 1 && isAbsent(v)) return QString();
  return v;
}

int64_t serializeFrameTemp(const FrameTemp& r, Row& out) {
  const QString id = r.id();
  out = {text(r.tid), real(r.h), id};
  return keyHash(id);
}

// The identifier at property 3 is skipped, since id() takes it from tid.
FrameTemp deserializeFrameTemp(const Row& row) { return {stringAt(row, 1), doubleAt(row, 2)}; }

Value deserializeFrameTempProp(const Row& row, int property) {
  const Value& v = propertyAt(row, property);
  if (property == 3 && isAbsent(v)) return QString();
  return v;
}

int64_t serializeChangelog(const Changelog& r, Row& out) {
  const QString id = r.id();
  // The identifier goes in first as property 1, so the first field of the list lands in property
  // 2, where the reader starts.
  out = {id};
#define PLOVIX_S(n) out.push_back(text(r.n));
#define PLOVIX_B(n) out.push_back(flag(r.n));
  PLOVIX_CHANGELOG_FIELDS(PLOVIX_S, PLOVIX_B)
#undef PLOVIX_S
#undef PLOVIX_B
  return keyHash(id);
}

Changelog deserializeChangelog(const Row& row) {
  Changelog r;
  int at = 2;  // property 1, the identifier, is derived again
// Each expansion reads one column and steps to the next. Text and flag fields share the counter:
// if the list began with two texts and a flag, they would come from properties 2, 3 and 4.
#define PLOVIX_S(n) r.n = stringAt(row, at++);
#define PLOVIX_B(n) r.n = boolAt(row, at++);
  PLOVIX_CHANGELOG_FIELDS(PLOVIX_S, PLOVIX_B)
#undef PLOVIX_S
#undef PLOVIX_B
  return r;
}

Value deserializeChangelogProp(const Row& row, int property) {
  const Value& v = propertyAt(row, property);
  if (property == 1 && isAbsent(v)) return QString();
  return v;
}

namespace DownloadQueryFilter {
Query<Download>& idEqualTo(Query<Download>& q, const QString& value) { return q.equalTo(1, value); }
}  // namespace DownloadQueryFilter
namespace ChangelogQueryFilter {
Query<Changelog>& idEqualTo(Query<Changelog>& q, const QString& value) {
  return q.equalTo(1, value);
}
}  // namespace ChangelogQueryFilter
namespace ChangelogQuerySortBy {
// Property 1 is the version text, and true asks for descending order.
Query<Changelog>& sortByIdDesc(Query<Changelog>& q) { return q.sortBy(1, true); }
}  // namespace ChangelogQuerySortBy

}  // namespace plovix
