// The registry's whole table: every wire name, every collection factory.

#include "ketrion_generated/models.h"
#include "ketrion_generated/runtime/serializers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using namespace ketrion_generated;

namespace {

// The 212 wire names, in byte order: 201 records, 4 unions and 7 enums.
const char* const kWireNames[] = {
    "BookmarksResponse",
    "BookmarksResponseData",
    "BookmarksTimeline",
    "CombinedListsResponse",
    "CombinedListsResponseUser",
    "CombinedListsResponseUserResult",
    "CombinedListsResponseUserResultTimeline",
    "CombinedListsResponseUserResultTimelineTimeline",
    "CommunitiesActions",
    "ContentEntryType",
    "ContentItemType",
    "ContentUnion",
    "CreateBookmarkRequest",
    "CreateBookmarkRequestVariables",
    "CreateBookmarkResponse",
    "CreateBookmarkResponseData",
    "CreateRetweet",
    "CreateRetweetResponse",
    "CreateRetweetResponseData",
    "CreateRetweetResponseResult",
    "CreateTweet",
    "CreateTweetResponse",
    "CreateTweetResponseData",
    "CreateTweetResponseResult",
    "DeleteBookmarkRequest",
    "DeleteBookmarkResponse",
    "DeleteBookmarkResponseData",
    "DeleteRetweetResponse",
    "DeleteRetweetResponseData",
    "DeleteTweetResponse",
    "DeleteTweetResponseData",
    "DeleteTweetResponseResult",
    "Entities",
    "ExtendedEntities",
    "FavoriteTweet",
    "FavoriteTweetResponseData",
    "FollowResponse",
    "FollowResponseData",
    "FollowResponseResult",
    "FollowResponseUser",
    "FollowTimeline",
    "GetMentionsResponse",
    "GetMentionsResponseGlobalObjects",
    "GetMentionsTimeline",
    "GetMentionsTimelineInstructionAddEntries",
    "GetMentionsTimelineInstructionAddEntriesAddEntries",
    "GetMentionsTimelineInstructionClearCache",
    "GetMentionsTimelineInstructionClearEntriesUnreadState",
    "GetMentionsTimelineInstructionMarkEntriesUnreadGreaterThanSortIndex",
    "GuideAddEntriesInstruction",
    "GuideAddEntriesInstructionAddEntries",
    "GuideAddEntriesInstructionTerminateTimeline",
    "GuideExploreLocationsWithAutoCompleteItem",
    "GuideExploreSettingsResponse",
    "GuideExploreSettingsResponsePlacesInner",
    "GuideGroupedTrend",
    "GuideResponse",
    "GuideTimelineData",
    "GuideTimelineEntry",
    "GuideTimelineEntryContent",
    "GuideTimelineItem",
    "GuideTimelineModule",
    "GuideTimelineModuleItem",
    "GuideTrend",
    "GuideTrendMetadata",
    "GuideTrendTimelineItemContent",
    "GuideURL",
    "GuideURLUrtEndpointOptions",
    "Hashtag",
    "HomeTimelineHome",
    "HomeTimelineResponseData",
    "InstructionType",
    "InstructionUnion",
    "ItemContentUnion",
    "ItemResult",
    "ListLatestTweetsTimelineResponse",
    "ListMembersResponse",
    "ListMembersResponseData",
    "ListMembersResponseDataList",
    "ListMembersResponseDataListMembersTimeline",
    "ListTweetsTimeline",
    "ListTweetsTimelineData",
    "ListTweetsTimelineList",
    "ListsManagementPageTimelineData",
    "ListsManagementPageTimelineListManagementTimeline",
    "ListsManagementPageTimelineListManagementTimelineTimeline",
    "ListsManagementPageTimelineResponse",
    "Media",
    "MediaAdditionalMediaInfo",
    "MediaMediaStats",
    "MediaOriginalInfo",
    "MediaSize",
    "MediaSizes",
    "MediaUploadResponse",
    "MediaUploadResponseProcessingInfo",
    "MediaVideoInfo",
    "MediaVideoInfoVariantsInner",
    "MentionsTimelineTimelineCursor",
    "MentionsTimelineTimelineCursorOperation",
    "MentionsTimelineTimelineCursorOperationCursor",
    "ModuleEntry",
    "ModuleItem",
    "NoteTweet",
    "NoteTweetNoteTweetResults",
    "NoteTweetResult",
    "OtherResponse",
    "PostCreateRetweetRequest",
    "PostCreateRetweetRequestVariables",
    "PostCreateTweetRequest",
    "PostCreateTweetRequestFeatures",
    "PostDeleteRetweetRequest",
    "PostDeleteRetweetRequestVariables",
    "PostDeleteTweetRequest",
    "PostFavoriteTweetRequest",
    "PostHomeLatestTimelineRequest",
    "PostHomeLatestTimelineRequestFeatures",
    "PostHomeLatestTimelineRequestVariables",
    "PostHomeTimelineRequest",
    "PostHomeTimelineRequestVariables",
    "PostUnfavoriteTweetRequest",
    "ProfileResponse",
    "ProfileResponseData",
    "Retweet",
    "RetweetLegacy",
    "SearchByRawQuery",
    "SearchTimeline",
    "SearchTimelineData",
    "SearchTimelineResponse",
    "Session",
    "SocialContext",
    "Symbols",
    "TimeLineTwitterListMediaResult",
    "TimeLineTwitterListMediaResultResult",
    "Timeline",
    "TimelineAddEntries",
    "TimelineAddEntry",
    "TimelineAddToModule",
    "TimelineClearCache",
    "TimelineMessagePrompt",
    "TimelinePinEntry",
    "TimelinePrompt",
    "TimelineReplaceEntry",
    "TimelineResponse",
    "TimelineShowAlert",
    "TimelineShowAlertAlertTypeEnum",
    "TimelineShowAlertDisplayLocationEnum",
    "TimelineShowAlertRichText",
    "TimelineTerminateTimeline",
    "TimelineTerminateTimelineDirectionEnum",
    "TimelineTimelineCursor",
    "TimelineTimelineItem",
    "TimelineTimelineModule",
    "TimelineTweet",
    "TimelineTweetComposer",
    "TimelineTwitterList",
    "TimelineTwitterListList",
    "TimelineTwitterListListCustomBannerMedia",
    "TimelineTwitterListListUserResults",
    "TimelineTwitterListMediaInfo",
    "TimelineTwitterListMediaInfoColorInfo",
    "TimelineTwitterListMediaInfoSalientRect",
    "TimelineUser",
    "TimelineV2",
    "Tweet",
    "TweetCard",
    "TweetCardLegacy",
    "TweetCardLegacyBindingValuesInner",
    "TweetCardLegacyBindingValuesInnerValue",
    "TweetCardLegacyBindingValuesInnerValueImageValue",
    "TweetDetailResponse",
    "TweetDetailResponseData",
    "TweetEditControl",
    "TweetEditPrespective",
    "TweetFavoritersResponse",
    "TweetFavoritersResponseData",
    "TweetLegacy",
    "TweetLegacyQuotedStatusPermalink",
    "TweetLegacySelfThread",
    "TweetRetweetersResponse",
    "TweetRetweetersResponseData",
    "TweetTombstone",
    "TweetUnion",
    "TweetViews",
    "TweetWithVisibilityResults",
    "TypeName",
    "UnfavoriteTweet",
    "UnfavoriteTweetResponseData",
    "Url",
    "User",
    "UserFeatures",
    "UserHighlightsTweetsData",
    "UserHighlightsTweetsResponse",
    "UserHighlightsTweetsResult",
    "UserHighlightsTweetsTimeline",
    "UserHighlightsTweetsUser",
    "UserLegacy",
    "UserLegacyEntities",
    "UserMention",
    "UserProfessional",
    "UserResponse",
    "UserResponseData",
    "UserResultByScreenName",
    "UserResultByScreenNameLegacy",
    "UserResultByScreenNameResult",
    "UserResultCore",
    "UserResults",
    "UserTweetsData",
    "UserTweetsResponse",
    "UserTweetsResult",
    "UserTweetsUser",
    "UsersResponse",
    "UsersResponseData",
};

// A wire name found here is expected to be a union, one found in kEnums an enum, and one found in
// neither a record. A new union added only to kWireNames is therefore expected as a record, and
// the test fails on its kind although the name itself resolves.
const std::set<std::string> kUnions = {"ContentUnion", "InstructionUnion", "ItemContentUnion",
                                       "TweetUnion"};
// Searched after kUnions, so a name put in both sets would be expected as a union. The names share
// no common ending (`TypeName`, `ContentEntryType`, `TimelineShowAlertAlertTypeEnum`), so the kind
// can't be read off the name and has to be listed.
const std::set<std::string> kEnums = {"ContentEntryType",
                                      "ContentItemType",
                                      "InstructionType",
                                      "TimelineShowAlertAlertTypeEnum",
                                      "TimelineShowAlertDisplayLocationEnum",
                                      "TimelineTerminateTimelineDirectionEnum",
                                      "TypeName"};

// Every collection type that a field declares, and the top-level list of
// explore locations.
const char* const kCollections[] = {
    "List<GuideAddEntriesInstruction>",
    "List<GuideExploreSettingsResponsePlacesInner>",
    "List<GuideTimelineEntry>",
    "List<GuideTimelineModuleItem>",
    "List<GuideGroupedTrend>",
    "List<Hashtag>",
    "List<Media>",
    "List<Symbols>",
    "List<Url>",
    "List<UserMention>",
    "List<InstructionUnion>",
    "List<ModuleItem>",
    "List<TimelineAddEntry>",
    "List<UserResults>",
    "List<TweetCardLegacyBindingValuesInner>",
    "List<MediaVideoInfoVariantsInner>",
    "List<JsonValue>",
    "List<String>",
    "List<int>",
    "Map<String, TweetLegacy>",
    "Map<String, UserLegacy>",
    "List<GuideExploreLocationsWithAutoCompleteItem>",
};

}  // namespace

// Compares the table and the registry in both directions. The loop asks the registry for each name
// in the table and checks the type and kind behind it; the last part collects the registry's own
// names and compares them with the table. The loop alone would not notice an extra registration,
// and the list of names alone would say nothing about types.
TEST(RegistryTable, EveryWireNameResolves) {
  const auto& s = standardSerializers();
  // A name added to or removed from the table needs this number changed too. Being an ASSERT, a
  // wrong count ends the test before the first lookup.
  ASSERT_EQ(std::size(kWireNames), 212u);
  // The last comparison sets the table against a sorted vector, so the table must keep the same
  // order. A plain `<` on two `const char*` would compare addresses, hence the string_view. Upper
  // case comes before lower case: `TimeLineTwitterListMediaResult` stands before `Timeline`
  // because 'L' (0x4C) is less than 'l' (0x6C). Equal neighbours count as sorted, so a repeated
  // name passes here and has to be caught by the count or the last comparison.
  EXPECT_TRUE(std::is_sorted(std::begin(kWireNames), std::end(kWireNames),
                             [](const char* a, const char* b) { return std::string_view(a) < b; }));
  for (const char* name : kWireNames) {
    auto* entry = s.forWireName(name);
    // The lines below dereference the entry, so a null must end the test here. The first name that
    // is not registered therefore hides the results of the names after it.
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->wireName, name);
    // Goes from name to C++ type and back to the same entry object. If two wire names shared one
    // C++ type, the lookup by type could return only one of their entries, and the other name
    // would fail here.
    EXPECT_EQ(s.forType(entry->type), entry) << name;
    // For example, `TweetUnion` is in the first set and gives Union, `TypeName` is only in the
    // second and gives Enum, and `Tweet` is in neither and gives Record.
    auto expected = kUnions.count(name)  ? Serializers::Kind::Union
                    : kEnums.count(name) ? Serializers::Kind::Enum
                                         : Serializers::Kind::Record;
    EXPECT_EQ(entry->kind, expected) << name;
  }
  // And nothing beyond them.
  std::vector<std::string> registered;
  // Only these three kinds are compared with the table. `Date` also resolves by wire name (see
  // registry_test.cpp) but is not in the table, so its entry must be of some other kind for the
  // comparison to hold.
  for (auto kind : {Serializers::Kind::Record, Serializers::Kind::Union, Serializers::Kind::Enum})
    for (auto& n : s.wireNames(kind)) registered.push_back(n);
  // The names arrive grouped by kind, records first, so they have to be merged into one order
  // before they can match the table.
  std::sort(registered.begin(), registered.end());
  // Duplicates are not removed: a name returned under two kinds makes the vector longer than the
  // table and fails the comparison.
  EXPECT_EQ(registered, std::vector<std::string>(std::begin(kWireNames), std::end(kWireNames)));
}

// A collection without a factory shows up only when a value of that type is read, as an error such
// as "No builder factory for 'List<Retweet>'". Asking for each factory here finds the gap without
// needing a JSON sample for each field.
TEST(RegistryTable, EveryCollectionTypeHasABuilderFactory) {
  const auto& s = serializers();
  // The element names are wire names, not C++ types: `List<int>` is read into a `List<int64_t>`.
  for (const char* type : kCollections) EXPECT_TRUE(s.hasBuilderFactory(FullType(type))) << type;
}

// An answer can be a bare JSON array with no record around it. The caller then has to name the
// whole collection type, since no field declaration supplies it.
TEST(RegistryTable, TopLevelArrayOfExploreLocations) {
  // Written in the serializer's own form, without spaces and with the keys in its order, because
  // the same text is compared byte for byte after the round trip.
  const std::string json =
      R"([{"location_type":"City","name":"Paris","place_id":"p1"},{"location_type":"Country","name":"France","place_id":"p2"}])";
  const FullType type("List<GuideExploreLocationsWithAutoCompleteItem>");
  // Both accessors return one object (see registry_test.cpp), so the second turn repeats the first
  // for as long as that holds.
  for (auto* s : {&serializers(), &standardSerializers()}) {
    auto value = s->deserialize(std::string_view(json), type);
    // The any_cast must name the held type exactly, including the `const` of the pointed-to
    // record, or it throws std::bad_any_cast. The reference points into `value`, which has to stay
    // alive while `list` is used.
    auto& list = std::any_cast<
        const List<std::shared_ptr<const GuideExploreLocationsWithAutoCompleteItem>>&>(value);
    // Guards the access to the second element below.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->name(), "France");
    EXPECT_EQ(s->serialize(value, type), json);
  }
}
