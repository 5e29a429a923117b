#include "app_checks.h"
#include "checks.h"
#include "ketrion/gen/operation.h"
#include "ketrion/model/initial_state.h"
#include "ketrion/util/api_util.h"
#include "ketrion_generated/models.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "platform/logging/logger.h"

#include <functional>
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
