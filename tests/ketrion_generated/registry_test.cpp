// The serializer registry: every name resolves, every record round-trips.

#include "ketrion_generated/models.h"
#include "ketrion_generated/runtime/date.h"
#include "ketrion_generated/runtime/serializers.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace ketrion_generated;

namespace {

// The included file must expand to brace initialisers, each with a wire name first and a JSON text
// for that type second.
const std::pair<const char*, const char*> kSamples[] = {
#include "minimal_samples.inc"
};

}  // namespace

TEST(Registry, BothNamesAreOneObject) { EXPECT_EQ(&serializers(), &standardSerializers()); }

// Compares the first written text with the second, not with the sample. A sample may thus have its
// keys in another order or leave out fields that the reader fills in; what must hold is that
// writing is stable after one pass.
TEST(Registry, EveryRecordRoundTripsThroughItsWireName) {
  const auto& s = standardSerializers();
  for (auto& [name, json] : kSamples) {
    auto* entry = s.forWireName(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->wireName, name);
    std::any first = s.deserialize(std::string_view(json), FullType(name));
    std::string written = s.serialize(first, FullType(name));
    std::any second = s.deserialize(std::string_view(written), FullType(name));
    EXPECT_EQ(s.serialize(second, FullType(name)), written) << name;
    // And the typed path agrees with the generic one.
    auto* typed = s.forType(entry->type);
    EXPECT_EQ(typed, entry) << name;
  }
}

TEST(Registry, LooksUpByType) {
  const auto& s = serializers();
  ASSERT_NE(s.forType<Media>(), nullptr);
  EXPECT_EQ(s.forType<Media>()->wireName, "Media");
  EXPECT_EQ(s.forType<TypeName>()->wireName, "TypeName");
  EXPECT_EQ(s.forWireName("Date")->type, &typeid(Date));
  // A lookup of an unknown name returns null, while deserializing to one throws, as the next test
  // shows.
  EXPECT_EQ(s.forWireName("NoSuchRecord"), nullptr);
}

TEST(Registry, CollectionsNeedABuilderFactory) {
  const auto& s = serializers();
  EXPECT_TRUE(s.hasBuilderFactory(FullType::list(FullType("Media"))));
  EXPECT_TRUE(s.hasBuilderFactory(FullType::list(FullType("int"))));
  auto ids = std::any_cast<List<int64_t>>(
      s.deserialize(std::string_view("[1,2,3]"), FullType::list(FullType("int"))));
  EXPECT_EQ(ids.hashCode(), 1964623u);
  // The factory is needed before the first element, so even an empty array fails. `Retweet` is
  // itself a registered record; only the list of it has no factory.
  EXPECT_EQ(
      errorOf([&] { s.deserialize(std::string_view("[]"), FullType::list(FullType("Retweet"))); }),
      "No builder factory for 'List<Retweet>'");
  EXPECT_EQ(errorOf([&] { s.deserialize(std::string_view("{}"), FullType("Nothing")); }),
            "No serializer for 'Nothing'");
}

TEST(Registry, ValuesAndDates) {
  const auto& s = serializers();
  // The reader takes the value name `user`, but the writer puts out the wire name `User`.
  EXPECT_EQ(
      std::any_cast<TypeName>(s.deserialize(std::string_view("\"user\""), FullType("TypeName"))),
      TypeName::user);
  EXPECT_EQ(s.serialize(TypeName::user, FullType("TypeName")), "\"User\"");
  EXPECT_EQ(s.serialize(Date(987, 3, 2), FullType("Date")), "\"0987-03-02\"");
  // 23:30 at -02:00 is 01:30 UTC on the next day, so the date is 6 March, not the written 5 March.
  EXPECT_EQ(std::any_cast<Date>(
                s.deserialize(std::string_view("\"2024-03-05T23:30:00-02:00\""), FullType("Date"))),
            Date(2024, 3, 6));
  // The date's format error is not wrapped.
  EXPECT_EQ(errorOf([&] { s.deserialize(std::string_view("\"soon\""), FullType("Date")); }),
            "Invalid date format soon");
  EXPECT_EQ(errorOf([&] { s.deserialize(std::string_view("12"), FullType("String")); }),
            "Deserializing to 'String' failed due to: expected a JSON string but found integer");
  // A JSON null gives an empty std::any and no error, so a caller has to check has_value() before
  // any any_cast.
  EXPECT_FALSE(s.deserialize(std::string_view("null"), FullType("Media")).has_value());
}
