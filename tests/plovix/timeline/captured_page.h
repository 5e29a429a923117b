#pragma once
// The captured search page in the shape of the timeline operations, for the
// timeline tests and benchmarks.

#include "../../support/fixture_file.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "ketrion_generated/runtime/json_value.h"

#include <optional>
#include <string>

namespace plovix_test {

namespace kg = ketrion_generated;

// Today's users carry their name and date under "core" and have no
// "legacy"; the app reads the older form, so each user gets a legacy part
// made of its core values.
inline kg::JsonValue withLegacyUsers(const kg::JsonValue& v) {
  if (v.kind() == kg::JsonValue::Kind::Array) {
    kg::JsonValue::Array items;
    for (const auto& item : v.items()) items.push_back(withLegacyUsers(item));
    return kg::JsonValue::array(std::move(items));
  }
  if (v.kind() != kg::JsonValue::Kind::Object) return v;
  kg::JsonValue::Object members;
  for (const auto& [key, value] : v.members()) members.emplace_back(key, withLegacyUsers(value));
  const auto* type = v.find("__typename");
  const auto* core = v.find("core");
  if (type && type->kind() == kg::JsonValue::Kind::String && type->asString() == "User" &&
      !v.find("legacy") && core && core->kind() == kg::JsonValue::Kind::Object) {
    kg::JsonValue::Object legacy{{"entities", kg::JsonValue::object({})}};
    for (const char* key : {"created_at", "name", "screen_name"})
      if (const auto* value = core->find(key)) legacy.emplace_back(key, *value);
    members.emplace_back("legacy", kg::JsonValue::object(std::move(legacy)));
  }
  return kg::JsonValue::object(std::move(members));
}

// The captured search page's instructions, compact.
inline std::optional<std::string> capturedInstructions() {
  auto text = readFixture("raw_search.json");
  if (!text) return std::nullopt;
  const auto doc = kg::parseJson(*text);
  const auto* timeline =
      doc.find("data")->find("search_by_raw_query")->find("search_timeline")->find("timeline");
  return withLegacyUsers(*timeline->find("instructions")).toJson();
}

inline std::string wrap(const std::string& operation, const std::string& instructions) {
  const std::string timeline = R"({"instructions":)" + instructions + "}";
  if (operation == "HomeTimeline" || operation == "HomeLatestTimeline")
    return R"({"data":{"home":{"home_timeline_urt":)" + timeline + "}}}";
  if (operation == "ListLatestTweetsTimeline")
    return R"({"data":{"list":{"tweets_timeline":{"timeline":)" + timeline + "}}}}";
  return R"({"data":{"user":{"result":{"__typename":"User","timeline_v2":{"timeline":)" + timeline +
         "}}}}}";
}

}  // namespace plovix_test
