/*
 * Converts timeline filters and the active filter to JSON and back, and gives the user or list
 * data its id, hash and text form. Reading works from the outside in: each fromJson checks that it
 * has an object, then fetches its keys through the small readers at the top, which throw at the
 * first missing or mistyped value, so no half-read filter is returned. A wrong kind raises
 * FilterTypeError, an unknown filter type FilterArgumentError and an unknown data tag
 * FilterFormatError. Keys that are not asked for are ignored.
 */
#include "plovix/components/timeline/filter/model/timeline_filter.h"

#include "ketrion_generated/runtime/json_value.h"
#include "plovix/core/misc/text_limits.h"
#include "plovix/core/misc/value_record.h"

#include <QUuid>

#include <array>

namespace plovix {

namespace kg = ketrion_generated;
using Kind = kg::JsonValue::Kind;

namespace {

// Signed and unsigned integers share one name in messages. There is no default case, so compilers
// that check switches over enums can report a kind that is not handled.
const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Null:
      return "Null";
    case Kind::Bool:
      return "bool";
    case Kind::Int:
    case Kind::UInt:
      return "int";
    case Kind::Double:
      return "double";
    case Kind::String:
      return "String";
    case Kind::Array:
      return "List";
    case Kind::Object:
      return "Map";
  }
  return "?";
}

// A null pointer stands for a missing key and is reported as Null, so a missing "name" and a null
// one give the same text: "name": type 'Null' is not a subtype of type 'String'.
[[noreturn]] void typeError(std::string_view key, const kg::JsonValue* found,
                            const char* expected) {
  throw FilterTypeError("\"" + std::string(key) + "\": type '" +
                        kindName(found ? found->kind() : Kind::Null) +
                        "' is not a subtype of type '" + expected + "'");
}

// The second argument is only a label for the error message; it need not be a key in the JSON.
const kg::JsonValue& requireObject(const kg::JsonValue& json, const char* what) {
  if (json.kind() != Kind::Object) typeError(what, &json, "Map<String, dynamic>");
  return json;
}

// The kind must match exactly and nothing is converted: a number 1 is refused where a bool is
// expected.
const kg::JsonValue& field(const kg::JsonValue& json, std::string_view key, Kind kind,
                           const char* expected) {
  const kg::JsonValue* v = json.find(key);
  if (!v || v->kind() != kind) typeError(key, v, expected);
  return *v;
}

bool readBool(const kg::JsonValue& json, std::string_view key) {
  return field(json, key, Kind::Bool, "bool").asBool();
}

QString readText(const kg::JsonValue& json, std::string_view key) {
  return QString::fromStdString(field(json, key, Kind::String, "String").asString());
}

// One item that is not a string rejects the whole list; the error names the list's key, not the
// item's position. An empty list is accepted.
QList<QString> readTexts(const kg::JsonValue& json, std::string_view key) {
  QList<QString> out;
  for (const auto& item : field(json, key, Kind::Array, "List<dynamic>").items()) {
    if (item.kind() != Kind::String) typeError(key, &item, "String");
    out.append(QString::fromStdString(item.asString()));
  }
  return out;
}

kg::JsonValue text(const QString& v) { return kg::JsonValue(v.toStdString()); }

kg::JsonValue texts(const QList<QString>& list) {
  kg::JsonValue::Array items;
  items.reserve(static_cast<size_t>(list.size()));
  for (const auto& v : list) items.push_back(text(v));
  return kg::JsonValue::array(std::move(items));
}

// The order must follow the enumerators of TimelineFilterType, because the index is cast to the
// enum when reading and the enum to the index when writing. Reordering one side alone would
// silently change the meaning of stored filters.
constexpr std::array<std::string_view, 4> kTypeNames = {"home", "following", "user", "list"};

TimelineFilterType readType(const kg::JsonValue* v) {
  std::string supported;
  for (auto name : kTypeNames) supported += (supported.empty() ? "" : ", ") + std::string(name);
  // A missing key and an explicit null get their own message, apart from the one for an unknown
  // value.
  if (!v || v->isNull())
    throw FilterArgumentError("A value must be provided. Supported values: " + supported);
  // Names are compared exactly, so "user" matches at index 2 while "User" does not. A value that
  // is not a string falls through to the same error as an unknown name.
  if (v->kind() == Kind::String) {
    for (size_t i = 0; i < kTypeNames.size(); ++i)
      if (v->asString() == kTypeNames[i]) return static_cast<TimelineFilterType>(i);
  }
  throw FilterArgumentError("`" + v->toJson() +
                            "` is not one of the supported values: " + supported);
}

}  // namespace

// The base class is initialised before the members, so the message is put together while the three
// strings are still intact; only then are they moved.
FilterFormatError::FilterFormatError(QString key, QString typeName, QString message)
    : std::runtime_error(("Could not create `" + typeName + "`. There is a problem with \"" + key +
                          "\". " + message)
                             .toStdString()),
      key_(std::move(key)),
      typeName_(std::move(typeName)),
      message_(std::move(message)) {}

// --- includes ---

kg::JsonValue TimelineFilterIncludes::toJson() const {
  // These keys must stay the same as those in fromJson, which requires every one of them, even
  // when a list is empty.
  return kg::JsonValue::object({{"image", f_.image},
                                {"gif", f_.gif},
                                {"video", f_.video},
                                {"phrases", texts(f_.phrases)},
                                {"hashtags", texts(f_.hashtags)},
                                {"mentions", texts(f_.mentions)}});
}

// The values are passed by position, so their order must match the fields. Swapping two of the
// bools or two of the lists would still compile. Braces evaluate from left to right, so the first
// bad key in this order is the one reported.
TimelineFilterIncludes TimelineFilterIncludes::fromJson(const kg::JsonValue& json) {
  requireObject(json, "includes");
  return TimelineFilterIncludes({readBool(json, "image"), readBool(json, "gif"),
                                 readBool(json, "video"), readTexts(json, "phrases"),
                                 readTexts(json, "hashtags"), readTexts(json, "mentions")});
}

// --- excludes ---

kg::JsonValue TimelineFilterExcludes::toJson() const {
  return kg::JsonValue::object({{"replies", f_.replies},
                                {"retweets", f_.retweets},
                                {"phrases", texts(f_.phrases)},
                                {"hashtags", texts(f_.hashtags)},
                                {"mentions", texts(f_.mentions)}});
}

// Positional as for the includes: replies and retweets, then the three lists, in the order of the
// fields.
TimelineFilterExcludes TimelineFilterExcludes::fromJson(const kg::JsonValue& json) {
  requireObject(json, "excludes");
  return TimelineFilterExcludes({readBool(json, "replies"), readBool(json, "retweets"),
                                 readTexts(json, "phrases"), readTexts(json, "hashtags"),
                                 readTexts(json, "mentions")});
}

// --- filter ---

TimelineFilter TimelineFilter::empty() {
  // Each call creates a new uuid, so two filters made this way can be told apart although their
  // names and rules are equal.
  return TimelineFilter({QUuid::createUuid().toString(QUuid::WithoutBraces),
                         QStringLiteral("New filter"), TimelineFilterIncludes(),
                         TimelineFilterExcludes()});
}

// Applies the changes to the nested includes first, then puts the result into a copy of the
// filter; the change set names no other field.
TimelineFilter TimelineFilter::copyWithIncludes(const TimelineFilterIncludes::Changes& c) const {
  return copyWith({.includes = f_.includes.copyWith(c)});
}

TimelineFilter TimelineFilter::copyWithExcludes(const TimelineFilterExcludes::Changes& c) const {
  return copyWith({.excludes = f_.excludes.copyWith(c)});
}

kg::JsonValue TimelineFilter::toJson() const {
  return kg::JsonValue::object({{"uuid", text(f_.uuid)},
                                {"name", text(f_.name)},
                                {"includes", f_.includes.toJson()},
                                {"excludes", f_.excludes.toJson()}});
}

TimelineFilter TimelineFilter::fromJson(const kg::JsonValue& json) {
  requireObject(json, "TimelineFilter");
  // The uuid is only checked to be a string, not for its format. The name goes through limitLength
  // on the way in, while toJson writes it as held. Fetching the nested objects through field()
  // makes an error name their key here, before their own fromJson runs.
  return TimelineFilter({readText(json, "uuid"),
                         limitLength(readText(json, "name"), kMaxStoredNameLength),
                         TimelineFilterIncludes::fromJson(
                             field(json, "includes", Kind::Object, "Map<String, dynamic>")),
                         TimelineFilterExcludes::fromJson(
                             field(json, "excludes", Kind::Object, "Map<String, dynamic>"))});
}

// --- type and data ---

QString toString(TimelineFilterType type) {
  // The index is not checked, so the value must be one of the named enumerators.
  return QStringLiteral("TimelineFilterType.") +
         QString::fromLatin1(kTypeNames[static_cast<size_t>(type)]);
}

// Data that is not a user must be a list: std::get throws if it holds anything else. The other
// methods of this type rely on the same rule.
const QString& TimelineFilterData::id() const {
  if (const auto* u = asUser()) return u->id;
  return std::get<List>(v_).id;
}

kg::JsonValue TimelineFilterData::toJson() const {
  if (const auto* u = asUser()) {
    // The runtimeType tag is what fromJson uses to choose between user and list, so both sides
    // must spell it alike.
    return kg::JsonValue::object(
        {{"screenName", text(u->screenName)}, {"id", text(u->id)}, {"runtimeType", "user"}});
  }
  const auto& l = std::get<List>(v_);
  return kg::JsonValue::object(
      {{"name", text(l.name)}, {"id", text(l.id)}, {"runtimeType", "list"}});
}

TimelineFilterData TimelineFilterData::fromJson(const kg::JsonValue& json) {
  requireObject(json, "data");
  const kg::JsonValue* tag = json.find("runtimeType");
  // Once the tag is known, a missing name or id raises a type error for that key; only an unusable
  // tag reaches the format error below.
  if (tag && tag->kind() == Kind::String) {
    if (tag->asString() == "user") return user(readText(json, "screenName"), readText(json, "id"));
    if (tag->asString() == "list") return list(readText(json, "name"), readText(json, "id"));
  }
  // A missing or null tag is shown as null, a string as its bare text and anything else as JSON.
  // The tag "group" gives: Invalid union type "group"!
  const QString shown = !tag || tag->isNull()         ? QStringLiteral("null")
                        : tag->kind() == Kind::String ? QString::fromStdString(tag->asString())
                                                      : QString::fromStdString(tag->toJson());
  throw FilterFormatError(QStringLiteral("runtimeType"), QStringLiteral("TimelineFilterData"),
                          QStringLiteral("Invalid union type \"") + shown + QStringLiteral("\"!"));
}

size_t TimelineFilterData::hash() const {
  // The leading label keeps a user and a list with the same two strings from feeding identical
  // input to the hash.
  if (const auto* u = asUser())
    return value::hashAll("TimelineFilterData.user", u->screenName, u->id);
  const auto& l = std::get<List>(v_);
  return value::hashAll("TimelineFilterData.list", l.name, l.id);
}

QString TimelineFilterData::toString() const {
  if (const auto* u = asUser()) {
    return value::TextForm(u"TimelineFilterData.user")
        .add(u"screenName", u->screenName)
        .add(u"id", u->id)
        .str();
  }
  const auto& l = std::get<List>(v_);
  return value::TextForm(u"TimelineFilterData.list").add(u"name", l.name).add(u"id", l.id).str();
}

// --- active filter ---

kg::JsonValue ActiveTimelineFilter::toJson() const {
  // Absent data is written as an explicit null, which fromJson reads back as absent.
  return kg::JsonValue::object({{"uuid", text(f_.uuid)},
                                {"type", std::string(kTypeNames[static_cast<size_t>(f_.type)])},
                                {"data", f_.data ? f_.data->toJson() : kg::JsonValue()}});
}

ActiveTimelineFilter ActiveTimelineFilter::fromJson(const kg::JsonValue& json) {
  requireObject(json, "ActiveTimelineFilter");
  Fields f;
  f.uuid = readText(json, "uuid");
  // The pointer is passed on even when the key is missing, so that readType can answer with the
  // list of supported values.
  f.type = readType(json.find("type"));
  // Missing or null data leaves the field empty; any other value must parse completely or the
  // whole read fails. Type and data are read independently and not compared.
  if (const kg::JsonValue* data = json.find("data"); data && !data->isNull())
    f.data = TimelineFilterData::fromJson(*data);
  return ActiveTimelineFilter(std::move(f));
}

}  // namespace plovix
