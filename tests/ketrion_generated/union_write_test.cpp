// A union always writes its discriminator, also for an alternative that
// declares no field for it, so what it writes reads back as the union.

#include "ketrion_generated/models.h"
#include "ketrion_generated/runtime/serializers.h"

#include <gtest/gtest.h>

using namespace ketrion_generated;

namespace {

// Each text is both input and expected output. That works because the texts already have the
// spacing and key order the writer uses; a new case must be written the same way.
TEST(UnionWrite, WritesItsDiscriminatorAndReadsBack) {
  struct Case {
    const char* type;
    const char* json;
  } cases[] = {
      {"ContentUnion", R"({"entryType":"MentionsTimelineTimelineCursor","operation":{}})"},
      {"ContentUnion",
       R"({"entryType":"MentionsTimelineTimelineCursor","operation":{"cursor":{}}})"},
      {"ItemContentUnion", R"({"itemType":"TimelinePrompt"})"},
      {"TweetUnion", R"({"__typename":"TweetTombstone"})"},
  };
  const auto& registry = serializers();
  for (const auto& c : cases) {
    // The union's own type is used for reading and writing, not that of the alternative, so the
    // discriminator has to come from the union.
    FullType type{c.type};
    auto read = registry.deserialize(std::string_view(c.json), type);
    auto written = registry.serialize(read, type);
    EXPECT_EQ(written, c.json);
    // A second pass over the written text must change nothing.
    EXPECT_EQ(registry.serialize(registry.deserialize(std::string_view(written), type), type),
              written);
  }
}

// The same alternatives, now deep inside an answer: one as an entry's content, one as an item's
// content. The records are compared with each other, not with json, so its key order doesn't
// matter here.
TEST(UnionWrite, AWholeAnswerHoldingOneReadsBackEqual) {
  const std::string json =
      R"({"data":{"threaded_conversation_with_injections_v2":{"instructions":[)"
      R"({"type":"TimelineAddEntries","entries":[)"
      R"({"content":{"entryType":"MentionsTimelineTimelineCursor","operation":{}},)"
      R"("entryId":"cursor-1","sortIndex":"1"},)"
      R"({"content":{"__typename":"TimelineTimelineItem","entryType":"TimelineTimelineItem",)"
      R"("itemContent":{"itemType":"TimelinePrompt"}},"entryId":"prompt-1","sortIndex":"2"}]}]}}})";
  auto first = TweetDetailResponse::fromJson(json);
  auto again = TweetDetailResponse::fromJson(first->toJson());
  EXPECT_EQ(*again, *first);
  EXPECT_EQ(again->toJson(), first->toJson());
}

}  // namespace
