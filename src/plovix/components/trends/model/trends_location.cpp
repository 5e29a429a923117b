/*
 * Converts a trends location to and from its JSON text. Reading checks the syntax, then the outer
 * object, then the kind of each member, and reports a failed check as std::invalid_argument, so a
 * caller needs a single handler. Writing produces the same four keys that reading looks for.
 */
#include "plovix/components/trends/model/trends_location.h"

#include "ketrion_generated/runtime/json_parse.h"
#include "ketrion_generated/runtime/json_value.h"

#include <stdexcept>

namespace plovix {

namespace kg = ketrion_generated;

namespace {

// A missing key and a value of the wrong kind raise the same error, so the caller can use the
// result without checking its kind again.
const kg::JsonValue& member(const kg::JsonValue& object, const char* key,
                            kg::JsonValue::Kind kind) {
  const auto* v = object.find(key);
  if (!v || v->kind() != kind)
    throw std::invalid_argument(std::string("TrendsLocationData: bad key ") + key);
  return *v;
}

}  // namespace

TrendsLocationData TrendsLocationData::fromJson(const QString& text) {
  kg::JsonValue json;
  try {
    json = kg::parseJson(text.toStdString());
  } catch (const std::exception& e) {
    // The parser's exception is turned into the type the other checks throw, with its message
    // kept.
    throw std::invalid_argument(std::string("TrendsLocationData: not JSON: ") + e.what());
  }
  if (json.kind() != kg::JsonValue::Kind::Object)
    throw std::invalid_argument("TrendsLocationData: not an object");
  using K = kg::JsonValue::Kind;
  const auto* woeid = json.find("woeid");
  // The id must be a JSON integer; the string "1" is refused.
  if (!woeid || woeid->kind() != K::Int)
    throw std::invalid_argument("TrendsLocationData: bad key woeid");
  const auto& name = member(json, "name", K::String);
  const auto& placeType = member(json, "placeType", K::String);
  std::optional<QString> country;
  // Country is optional: a missing key and a null both leave it empty, while a number, for
  // instance, is an error.
  if (const auto* c = json.find("country"); c && !c->isNull()) {
    if (c->kind() != K::String) throw std::invalid_argument("TrendsLocationData: bad key country");
    country = QString::fromStdString(c->asString());
  }
  return {woeid->asInt(), QString::fromStdString(name.asString()),
          QString::fromStdString(placeType.asString()), std::move(country)};
}

QString TrendsLocationData::toJson() const {
  kg::JsonValue country;
  if (f_.country) country = kg::JsonValue(f_.country->toStdString());
  const auto json = kg::JsonValue::object({{"woeid", kg::JsonValue(f_.woeid)},
                                           {"name", kg::JsonValue(f_.name.toStdString())},
                                           {"placeType", kg::JsonValue(f_.placeType.toStdString())},
                                           {"country", country}});
  return QString::fromStdString(json.toJson());
}

}  // namespace plovix
