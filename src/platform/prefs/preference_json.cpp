/*
 * Turns a map of typed preference values into JSON text and back. Writing visits each value's
 * variant, with one overload per alternative, and appends to a single byte array; parsing walks
 * the top-level object with simdjson and picks the alternative from the element's JSON type. The
 * two directions depend on each other: a whole double is written with a mark that stops it from
 * reading back as an integer, and text kept raw goes out again without quoting.
 */
#include "platform/prefs/preference_json.h"

#include <simdjson.h>

#include <string_view>

namespace platform {

QByteArray jsonQuote(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  QByteArray out;
  out.reserve(utf8.size() + 2);
  out.append('"');
  for (char c : utf8) {
    // Where char is signed, a byte such as 0xC3 is negative and would pass the `< 0x20` test
    // below; the unsigned copy lets bytes of multi-byte UTF-8 sequences through unescaped.
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      default:
        if (u < 0x20) {
          out.append("\\u00");
          out.append("0123456789abcdef"[u >> 4]);
          out.append("0123456789abcdef"[u & 0xf]);
        } else {
          out.append(c);
        }
    }
  }
  out.append('"');
  return out;
}

namespace {

QByteArray writeDouble(double value) {
  // 17 significant digits bring a finite double back exactly. The 'g' form drops an empty
  // fraction, so 3.0 comes out as "3" and gets ".0", while 1e+20 already carries its 'e'.
  QByteArray text = QByteArray::number(value, 'g', 17);
  if (!text.contains('.') && !text.contains('e')) text.append(".0");
  return text;
}

struct ValueWriter {
  QByteArray& out;
  void operator()(qint64 v) const { out.append(QByteArray::number(v)); }
  void operator()(bool v) const { out.append(v ? "true" : "false"); }
  void operator()(double v) const { out.append(writeDouble(v)); }
  void operator()(const QString& v) const { out.append(jsonQuote(v)); }
  void operator()(const QStringList& v) const {
    out.append('[');
    for (qsizetype i = 0; i < v.size(); ++i) {
      if (i) out.append(',');
      out.append(jsonQuote(v[i]));
    }
    out.append(']');
  }
  // The text is JSON already; quoting it would turn an object into a string.
  void operator()(const RawPreference& v) const { out.append(v.json); }
};

QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

PreferenceStore::Value rawValue(simdjson::dom::element element) {
  return RawPreference{QByteArray::fromStdString(simdjson::minify(element))};
}

PreferenceStore::Value readValue(simdjson::dom::element element) {
  using simdjson::dom::element_type;
  switch (element.type()) {
    case element_type::INT64:
      return PreferenceStore::Value(static_cast<qint64>(int64_t(element)));
    case element_type::BOOL:
      return PreferenceStore::Value(bool(element));
    case element_type::DOUBLE:
      return PreferenceStore::Value(double(element));
    case element_type::STRING:
      return PreferenceStore::Value(toQString(std::string_view(element)));
    case element_type::ARRAY: {
      QStringList list;
      // One item that is not a string sends the whole array to raw text: ["a", 1] is kept as JSON,
      // not as a list of one. An empty array becomes an empty list.
      for (simdjson::dom::element item : simdjson::dom::array(element)) {
        if (item.type() != element_type::STRING) return rawValue(element);
        list.append(toQString(std::string_view(item)));
      }
      return PreferenceStore::Value(list);
    }
    // simdjson reports an integer above the signed range, such as 9223372036854775808, as
    // unsigned, so it lands here along with null and nested objects.
    default:
      return rawValue(element);
  }
}

}  // namespace

QByteArray writePreferenceValue(const PreferenceStore::Value& value) {
  QByteArray out;
  std::visit(ValueWriter{out}, value);
  return out;
}

QByteArray writePreferenceJson(const std::map<QString, PreferenceStore::Value>& values) {
  QByteArray out("{");
  bool first = true;
  for (const auto& [key, value] : values) {
    out.append(first ? "\n  " : ",\n  ");
    first = false;
    out.append(jsonQuote(key));
    out.append(": ");
    std::visit(ValueWriter{out}, value);
  }
  // `first` is still true for an empty map, which gives "{}" and a line end.
  out.append(first ? "}\n" : "\n}\n");
  return out;
}

std::optional<std::map<QString, PreferenceStore::Value>> parsePreferenceJson(
    const QByteArray& bytes, QString* error) {
  simdjson::dom::parser parser;
  // simdjson may read past the end of its input, so the bytes are copied into a buffer with
  // padding.
  simdjson::padded_string padded(bytes.constData(), static_cast<size_t>(bytes.size()));
  simdjson::dom::element root;
  if (auto code = parser.parse(padded).get(root); code != simdjson::SUCCESS) {
    if (error) *error = QString::fromUtf8(simdjson::error_message(code));
    return std::nullopt;
  }
  simdjson::dom::object object;
  if (root.get(object) != simdjson::SUCCESS) {
    if (error) *error = QStringLiteral("not a JSON object");
    return std::nullopt;
  }
  std::map<QString, PreferenceStore::Value> values;
  for (auto field : object) {
    // Elements point into the parser's memory, so keys and values are copied out before it goes.
    // Of duplicate keys, the last one wins.
    values[toQString(field.key)] = readValue(field.value);
  }
  return values;
}

}  // namespace platform
