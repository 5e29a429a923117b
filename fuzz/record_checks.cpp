/*
 * Feeds one input to the reader of each listed response record and holds those that accept it to a
 * round trip. The record is written, read again, compared and written once more, and both texts
 * must be the same bytes. Refused input and a top-level null end the trip for that record only.
 * Before this, the list of records is compared with the registry, so a new response type cannot be
 * forgotten.
 */
#include "checks.h"
#include "ketrion_generated/models.h"
#include "ketrion_generated/runtime/serializers.h"

#include <algorithm>
#include <any>
#include <string>
#include <vector>

namespace fuzzing {

namespace {

namespace kg = ketrion_generated;

std::string excerpt(std::string_view text) {
  return std::string(text.substr(0, 300)) + (text.size() > 300 ? "..." : "");
}

// Goes through the registry by wire name, as the type of the result is only known to it as
// std::any. R then says what to cast back to, and a result of another type would throw from the
// cast.
template <class R>
void roundTrip(std::string_view input) {
  const auto& registry = kg::serializers();
  const kg::FullType type{std::string(R::kWireName)};
  std::any first;
  try {
    first = registry.deserialize(input, type);
  } catch (const std::runtime_error&) {
    return;
  }
  // There is no record to compare, so nothing is left to check.
  if (!first.has_value()) return;  // a top-level null
  auto name = std::string(R::kWireName);
  std::string written, again;
  std::any second;
  try {
    // From here on a refusal is a fault: the value was accepted, so it must write, and its own
    // text must read.
    written = registry.serialize(first, type);
  } catch (const std::runtime_error& e) {
    throw Broken(name + " read but does not write: " + e.what());
  }
  try {
    second = registry.deserialize(std::string_view(written), type);
  } catch (const std::runtime_error& e) {
    throw Broken(name + " does not read its own text back: " + e.what() + "\n" + excerpt(written));
  }
  auto a = std::any_cast<std::shared_ptr<const R>>(first);
  auto b = std::any_cast<std::shared_ptr<const R>>(second);
  if (!b || !a->equals(*b)) throw Broken(name + " reads back different: " + excerpt(written));
  // Written from the second record, not the first, so anything lost in reading back shows up in
  // the bytes.
  again = registry.serialize(second, type);
  if (again != written)
    throw Broken(name + " writes different bytes the second time:\n" + excerpt(written) + "\n" +
                 excerpt(again));
}

// One type list serves both the round trips and the names, so the two cannot drift apart.
template <class... R>
struct ResponseList {
  // Runs the records in list order; the first one to break a rule ends the run for this input.
  static void roundTrips(std::string_view input) { (roundTrip<R>(input), ...); }
  static std::vector<std::string_view> names() { return {R::kWireName...}; }
};

// Every top-level response record of the operations.
using Responses = ResponseList<
    kg::BookmarksResponse, kg::CombinedListsResponse, kg::CreateBookmarkResponse,
    kg::CreateRetweetResponse, kg::CreateTweetResponse, kg::DeleteBookmarkResponse,
    kg::DeleteRetweetResponse, kg::DeleteTweetResponse, kg::FollowResponse, kg::GetMentionsResponse,
    kg::GuideExploreSettingsResponse, kg::GuideResponse, kg::ListLatestTweetsTimelineResponse,
    kg::ListMembersResponse, kg::ListsManagementPageTimelineResponse, kg::MediaUploadResponse,
    kg::OtherResponse, kg::ProfileResponse, kg::SearchTimelineResponse, kg::TimelineResponse,
    kg::TweetDetailResponse, kg::TweetFavoritersResponse, kg::TweetRetweetersResponse,
    kg::UserHighlightsTweetsResponse, kg::UserResponse, kg::UserTweetsResponse, kg::UsersResponse>;

// A response record added to the schema but not to the list above would go
// unfuzzed; the first input tells.
void checkEveryResponseIsListed() {
  // The comparison is made once. If it throws, the static stays uninitialised, so the next input
  // makes it again and fails too.
  static const bool listed = [] {
    auto mine = Responses::names();
    for (const auto& n : kg::serializers().wireNames(kg::Serializers::Kind::Record)) {
      if (n.ends_with("Response") && std::find(mine.begin(), mine.end(), n) == mine.end())
        throw Broken("the records fuzz check does not list " + n);
    }
    return true;
  }();
  (void)listed;
}

}  // namespace

void checkRecords(std::string_view input) {
  checkEveryResponseIsListed();
  Responses::roundTrips(input);
}

}  // namespace fuzzing
