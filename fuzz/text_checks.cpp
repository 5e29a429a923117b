#include "app_checks.h"
#include "checks.h"
#include "ketrion/gen/operation.h"
#include "ketrion/model/initial_state.h"
#include "ketrion/util/api_util.h"
#include "ketrion_generated/models.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "platform/logging/logger.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace fuzzing {

namespace {

namespace kg = ketrion_generated;

// The readers print what they skip; a fuzzer would print millions of lines.
void quiet() {
  static const bool done = [] {
    platform::Logger::setConsoleOutput(false);
    return true;
  }();
  (void)done;
}

// Each step may refuse the input; the next still runs.
void attempt(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::runtime_error&) {
  }
}

constexpr size_t kMostTimelines = 16;

// Every object with an "instructions" list, wherever the answer nests it.
void findTimelines(const kg::JsonValue& v, std::vector<const kg::JsonValue*>& out) {
  if (out.size() >= kMostTimelines) return;
  if (v.kind() == kg::JsonValue::Kind::Array) {
    for (const auto& item : v.items()) findTimelines(item, out);
  } else if (v.kind() == kg::JsonValue::Kind::Object) {
    if (const auto* list = v.find("instructions");
        list && list->kind() == kg::JsonValue::Kind::Array)
      out.push_back(&v);
    for (const auto& [key, member] : v.members()) findTimelines(member, out);
  }
}

void require(bool holds, const std::string& rule) {
  if (!holds) throw Broken(rule);
}

// The tweets a flattened page shows: each item's, its quote's, its
// retweet's and its replies'.
size_t tweetsIn(const ketrion::TweetApiUtils::Ptr& item) {
  if (!item) return 0;
  size_t n = item->tweet() ? 1 : 0;
  n += tweetsIn(item->quoted()) + tweetsIn(item->retweeted());
  if (item->reply())
    for (const auto& r : *item->reply()) n += tweetsIn(r);
  return n;
}

size_t tweetsOf(const std::string& timelineText) {
  const auto timeline = kg::Timeline::fromJson(timelineText);
  const auto page =
      ketrion::tweetEntriesConverter(ketrion::instructionToEntry(timeline->instructions()));
  size_t n = 0;
  for (const auto& item : *page) n += tweetsIn(item);
  return n;
}

size_t membersNamed(const kg::JsonValue& object, std::string_view key) {
  return static_cast<size_t>(std::count_if(object.members().begin(), object.members().end(),
                                           [&](const auto& m) { return m.first == key; }));
}

// One entry that does not read costs itself only: the page shows at least
// the tweets its entries show each alone.
void checkConfined(const kg::JsonValue& timeline) {
  if (membersNamed(timeline, "instructions") != 1) return;
  size_t parts = 0;
  for (const auto& instruction : timeline.find("instructions")->items()) {
    if (instruction.kind() != kg::JsonValue::Kind::Object) continue;
    const auto* type = instruction.find("type");
    const auto* entries = instruction.find("entries");
    if (membersNamed(instruction, "type") != 1 || membersNamed(instruction, "entries") != 1 ||
        type->kind() != kg::JsonValue::Kind::String || type->asString() != "TimelineAddEntries" ||
        entries->kind() != kg::JsonValue::Kind::Array)
      continue;
    for (const auto& entry : entries->items()) {
      const auto alone = kg::JsonValue::object(
          {{"instructions", kg::JsonValue::array({kg::JsonValue::object(
                                {{"type", kg::JsonValue(std::string("TimelineAddEntries"))},
                                 {"entries", kg::JsonValue::array({entry})}})})}});
      attempt([&] { parts += tweetsOf(alone.toJson()); });
    }
  }
  // The timeline's other members fail the page as a whole, soundly: only
  // its instructions are held to the rule.
  const auto instructions =
      kg::JsonValue::object({{"instructions", *timeline.find("instructions")}});
  size_t whole = 0;
  try {
    whole = tweetsOf(instructions.toJson());
  } catch (const std::runtime_error& e) {
    throw Broken(std::string("a page fails as a whole: ") + e.what());
  }
  require(whole >= parts, "a page shows " + std::to_string(whole) + " tweets, its entries alone " +
                              std::to_string(parts));
}

void flatten(const ketrion::InstructionList& instructions) {
  ketrion::EntryList entries;
  attempt([&] { entries = ketrion::instructionToEntry(instructions); });
  attempt([&] { ketrion::tweetEntriesConverter(entries); });
  attempt([&] { ketrion::entriesCursor(entries); });
  attempt([&] {
    for (const auto& user : ketrion::userEntriesConverter(entries))
      attempt([&] { ketrion::buildUserResponse(user); });
  });
}

}  // namespace

void checkFlattening(std::string_view input) {
  quiet();
  kg::JsonValue answer;
  try {
    answer = kg::parseJson(input);
  } catch (const std::runtime_error&) {
    return;
  }
  // The service's errors are read beside the data; a refusal is a value, never a crash.
  attempt([&] {
    if (auto refused = ketrion::gen::serviceErrorOf(input))
      (void)std::string_view(refused->what()).size();
  });
  std::vector<const kg::JsonValue*> timelines;
  findTimelines(answer, timelines);
  for (const auto* timeline : timelines) {
    attempt([&] { flatten(kg::Timeline::fromJson(timeline->toJson())->instructions()); });
    checkConfined(*timeline);
  }
}

void checkHomePage(std::string_view input) {
  quiet();
  attempt([&] {
    auto state = ketrion::parseInitialState(input);
    if (state->user()) (void)state->user()->toJson();
    if (state->session()) (void)state->session()->toJson();
  });
}

std::span<const Target> targets() {
  static constexpr Target kTargets[] = {
      {"records", checkRecords},          {"flattening", checkFlattening},
      {"home_page", checkHomePage},       {"iso_date", checkIsoDate},
      {"service_date", checkServiceDate}, {"cookies", checkCookies},
      {"files", checkSafeFileName},
  };
  return kTargets;
}

}  // namespace fuzzing
