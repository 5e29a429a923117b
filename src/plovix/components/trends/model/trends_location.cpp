#include "plovix/components/trends/model/trends_location.h"

#include "ketrion_generated/runtime/json_parse.h"
#include "ketrion_generated/runtime/json_value.h"
#include "plovix/core/misc/value_record.h"

#include <stdexcept>

namespace plovix {

namespace kg = ketrion_generated;

namespace {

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
    throw std::invalid_argument(std::string("TrendsLocationData: not JSON: ") + e.what());
  }
  if (json.kind() != kg::JsonValue::Kind::Object)
    throw std::invalid_argument("TrendsLocationData: not an object");
  using K = kg::JsonValue::Kind;
  const auto* woeid = json.find("woeid");
  if (!woeid || woeid->kind() != K::Int)
    throw std::invalid_argument("TrendsLocationData: bad key woeid");
  const auto& name = member(json, "name", K::String);
  const auto& placeType = member(json, "placeType", K::String);
  std::optional<QString> country;
  if (const auto* c = json.find("country"); c && !c->isNull()) {
    if (c->kind() != K::String) throw std::invalid_argument("TrendsLocationData: bad key country");
    country = QString::fromStdString(c->asString());
  }
  return {woeid->asInt(), QString::fromStdString(name.asString()),
          QString::fromStdString(placeType.asString()), std::move(country)};
}

QString TrendsLocationData::toJson() const {
  kg::JsonValue country;
  if (country_) country = kg::JsonValue(country_->toStdString());
  const auto json = kg::JsonValue::object({{"woeid", kg::JsonValue(woeid_)},
                                           {"name", kg::JsonValue(name_.toStdString())},
                                           {"placeType", kg::JsonValue(placeType_.toStdString())},
                                           {"country", country}});
  return QString::fromStdString(json.toJson());
}

QString TrendsLocationData::toString() const {
  return value::TextForm(u"TrendsLocationData")
      .add(u"woeid", woeid_)
      .add(u"name", name_)
      .add(u"placeType", placeType_)
      .add(u"country", country_)
      .str();
}

QString TrendsLocationPreferences::toString() const {
  return value::TextForm(u"TrendsLocationPreferences")
      .add(u"trendsLocationData", trendsLocationData_)
      .str();
}

}  // namespace plovix
