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

// The captured search page's instructions, compact.
inline std::optional<std::string> capturedInstructions() {
  auto text = readFixture("raw_search.json");
  if (!text) return std::nullopt;
  const auto doc = kg::parseJson(*text);
  const auto* timeline =
      doc.find("data")->find("search_by_raw_query")->find("search_timeline")->find("timeline");
  return timeline->find("instructions")->toJson();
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
