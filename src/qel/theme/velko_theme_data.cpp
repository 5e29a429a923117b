/*
 * Holds the colour record themes are derived from and converts it to and from its JSON text. A
 * record comes from plain values, from the system's core palette or from JSON, where fromJson
 * throws on a bad text and readStored turns that into an empty result. toJson writes the same
 * seven keys that fromJson requires, so a change to one needs the other changed too. Colours stay
 * 64-bit integers here, with no range check; VelkoThemeColors narrows them.
 */
#include "qel/theme/velko_theme_data.h"

#include <QHash>
#include <simdjson.h>

#include <string>

namespace qel {

VelkoThemeData::VelkoThemeData(QString name, std::vector<std::int64_t> backgroundColors,
                               std::int64_t primaryColor, std::int64_t secondaryColor,
                               std::int64_t cardColor, std::int64_t statusBarColor,
                               std::int64_t navBarColor)
    : name_(std::move(name)),
      backgroundColors_(std::move(backgroundColors)),
      primaryColor_(primaryColor),
      secondaryColor_(secondaryColor),
      cardColor_(cardColor),
      statusBarColor_(statusBarColor),
      navBarColor_(navBarColor) {}

// The background list gets a single colour, and the palette's tertiary colour, when present, is
// preferred to its secondary one.
VelkoThemeData VelkoThemeData::fromCorePalette(const CorePalette& palette, Brightness brightness,
                                               const QString& name) {
  const DynamicColorScheme s = palette.scheme(brightness);
  // A neutral tone, dark for dark themes and light for light ones, at 0.3 opacity so the
  // background tints the card.
  const Argb card = withOpacity(palette.neutralTone(brightness == Brightness::dark ? 30 : 80), 0.3);
  // With alpha 0 the bars show the background, and VelkoThemeColors then judges their icon
  // brightness by the background alone.
  const Argb bar = withAlpha(s.background, 0);
  return {name,      {static_cast<std::int64_t>(s.background)},
          s.primary, s.tertiary.value_or(s.secondary),
          card,      bar,
          bar};
}

namespace {
// Fractional numbers, texts and integers beyond 64 bits are all refused. The key serves only the
// message; for a list element it is the list's name.
std::int64_t requireInt(simdjson::dom::element e, const char* key) {
  std::int64_t v = 0;
  if (e.get_int64().get(v) != simdjson::SUCCESS)
    throw ThemeRecordTypeError(std::string("\"") + key + "\" is not an integer");
  return v;
}

// Looks the key up separately so that a missing key and a wrong type give different messages.
std::int64_t requireIntKey(simdjson::dom::object o, const char* key) {
  simdjson::dom::element e;
  if (o[key].get(e) != simdjson::SUCCESS)
    throw ThemeRecordTypeError(std::string("\"") + key + "\" is missing");
  return requireInt(e, key);
}
}  // namespace

VelkoThemeData VelkoThemeData::fromJson(std::string_view json) {
  // The parser owns the memory that the elements and the name view point into, so it must live
  // until the record is built; fromUtf8 copies the name out.
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(json.data(), json.size()).get(root) != simdjson::SUCCESS)
    throw ThemeRecordTypeError("not a JSON text");
  simdjson::dom::object o;
  if (root.get_object().get(o) != simdjson::SUCCESS)
    throw ThemeRecordTypeError("not a JSON object");

  std::string_view name;
  // A failed lookup carries through get_string, so a missing name and one of another type end in
  // the same error. The list below works alike.
  if (o["name"].get_string().get(name) != simdjson::SUCCESS)
    throw ThemeRecordTypeError("\"name\" is not a text");
  simdjson::dom::array list;
  if (o["backgroundColors"].get_array().get(list) != simdjson::SUCCESS)
    throw ThemeRecordTypeError("\"backgroundColors\" is not a list");
  std::vector<std::int64_t> backgrounds;
  // One bad element rejects the whole record, but an empty list is accepted here.
  for (simdjson::dom::element e : list) backgrounds.push_back(requireInt(e, "backgroundColors"));
  const auto primary = requireIntKey(o, "primaryColor");
  const auto secondary = requireIntKey(o, "secondaryColor");
  const auto card = requireIntKey(o, "cardColor");
  const auto status = requireIntKey(o, "statusBarColor");
  const auto nav = requireIntKey(o, "navBarColor");
  return {QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
          std::move(backgrounds),
          primary,
          secondary,
          card,
          status,
          nav};
}

// Only record errors become an empty result; other exceptions, such as a failed allocation, still
// reach the caller. The check for backgrounds keeps out records on which VelkoThemeColors would
// throw.
std::optional<VelkoThemeData> VelkoThemeData::readStored(std::string_view json) {
  try {
    auto record = fromJson(json);
    if (record.backgroundColors().empty()) return std::nullopt;
    return record;
  } catch (const ThemeRecordTypeError&) {
    return std::nullopt;
  }
}

namespace {
// Working byte by byte is sound because every byte of a multi-byte UTF-8 character is 0x80 or
// above and cannot match an escaped ASCII character.
void appendJsonString(QByteArray& out, const QString& s) {
  out += '"';
  for (const char c : s.toUtf8()) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters
    // in the test below.
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (u < 0x20)
          out += QByteArray("\\u00") + QByteArray::number(u, 16).rightJustified(2, '0');
        else
          out += c;
    }
  }
  out += '"';
}
}  // namespace

// Colours are written as decimal integers, the form requireInt reads back: 0xFFFFFFFF becomes
// 4294967295.
QByteArray VelkoThemeData::toJson() const {
  QByteArray out = "{\"name\":";
  appendJsonString(out, name_);
  out += ",\"backgroundColors\":[";
  for (std::size_t i = 0; i < backgroundColors_.size(); ++i) {
    if (i) out += ',';
    out += QByteArray::number(static_cast<qlonglong>(backgroundColors_[i]));
  }
  out += "],\"primaryColor\":" + QByteArray::number(static_cast<qlonglong>(primaryColor_));
  out += ",\"secondaryColor\":" + QByteArray::number(static_cast<qlonglong>(secondaryColor_));
  out += ",\"cardColor\":" + QByteArray::number(static_cast<qlonglong>(cardColor_));
  out += ",\"statusBarColor\":" + QByteArray::number(static_cast<qlonglong>(statusBarColor_));
  out += ",\"navBarColor\":" + QByteArray::number(static_cast<qlonglong>(navBarColor_));
  out += '}';
  return out;
}

QString VelkoThemeData::toString() const {
  QStringList bg;
  for (const auto c : backgroundColors_) bg << QString::number(c);
  // The arg call with several texts replaces all markers in one pass, so a name that contains "%2"
  // is left as it is.
  return QStringLiteral(
             "VelkoThemeData(name: %1, backgroundColors: [%2], primaryColor: %3, "
             "secondaryColor: %4, cardColor: %5, statusBarColor: %6, navBarColor: %7)")
      .arg(name_, bg.join(QStringLiteral(", ")), QString::number(primaryColor_),
           QString::number(secondaryColor_), QString::number(cardColor_),
           QString::number(statusBarColor_), QString::number(navBarColor_));
}

// Each step seeds the next, so the order of the backgrounds counts. It covers the same fields as
// operator==, which keeps equal records at equal hashes; a new field belongs here as well.
std::size_t VelkoThemeData::hash() const {
  std::size_t h = qHash(QStringLiteral("VelkoThemeData"));
  h = qHashMulti(h, name_);
  for (const auto c : backgroundColors_) h = qHashMulti(h, c);
  return qHashMulti(h, primaryColor_, secondaryColor_, cardColor_, statusBarColor_, navBarColor_);
}

}  // namespace qel
