/*
 * Reads and writes the app-info record by expanding the one field list of the header, so both
 * directions use the same names as keys. Reading is strict about kinds but lenient about absence.
 * Writing puts out every key, and reading that text back gives the same absent fields.
 */
#include "plovix/components/changelog/model/changelog_data.h"

#include "ketrion_generated/runtime/errors.h"
#include "ketrion_generated/runtime/json_value.h"
#include "ketrion_generated/runtime/json_writer.h"

namespace plovix {

namespace kg = ketrion_generated;

namespace {

// A missing key and an explicit null both give nothing; a number where text is due throws, with
// the key in the message.
std::optional<QString> readText(const kg::JsonValue& json, const char* key) {
  auto v = json.find(key);
  if (!v || v->isNull()) return std::nullopt;
  if (v->kind() != kg::JsonValue::Kind::String)
    throw kg::RecordError(std::string("ChangelogData.") + key + ": expected a String");
  return QString::fromStdString(v->asString());
}

std::optional<bool> readFlag(const kg::JsonValue& json, const char* key) {
  auto v = json.find(key);
  if (!v || v->isNull()) return std::nullopt;
  if (v->kind() != kg::JsonValue::Kind::Bool)
    throw kg::RecordError(std::string("ChangelogData.") + key + ": expected a bool");
  return v->asBool();
}

}  // namespace

ChangelogData ChangelogData::fromJson(const kg::JsonValue& json) {
  if (json.kind() != kg::JsonValue::Kind::Object)
    throw kg::RecordError("ChangelogData: expected an object");
  ChangelogData d;
  // The reading order: version and description first, then android, ios,
  // mac, windows and linux, so that the first wrong member named is the same.
  d.version = readText(json, "version");
  d.updateDesc = readText(json, "updateDesc");
  // The whole field list is expanded in each of the five passes, and a pass reads just the names
  // with its prefix: windowsUrl is skipped until the fourth. A new field that starts with none of
  // these prefixes needs its own read above, as version has, or it would be written but not read.
  for (const char* group : {"android", "ios", "mac", "windows", "linux"}) {
    // clang-format off
#define PLOVIX_S(n) if (std::string_view(#n).starts_with(group)) d.n = readText(json, #n);
#define PLOVIX_B(n) if (std::string_view(#n).starts_with(group)) d.n = readFlag(json, #n);
    // clang-format on
    PLOVIX_CHANGELOG_FIELDS(PLOVIX_S, PLOVIX_B)
#undef PLOVIX_S
#undef PLOVIX_B
  }
  return d;
}

std::string ChangelogData::toJson() const {
  kg::JsonWriter out;
  out.beginObject();
#define PLOVIX_S(n)              \
  out.key(#n);                   \
  if (n)                         \
    out.value(n->toStdString()); \
  else                           \
    out.null();
#define PLOVIX_B(n) \
  out.key(#n);      \
  if (n)            \
    out.value(*n);  \
  else              \
    out.null();
  // Keys come out in list order, from iosVersion to version, which differs from the reading order.
  PLOVIX_CHANGELOG_FIELDS(PLOVIX_S, PLOVIX_B)
#undef PLOVIX_S
#undef PLOVIX_B
  out.endObject();
  return out.take();
}

}  // namespace plovix
