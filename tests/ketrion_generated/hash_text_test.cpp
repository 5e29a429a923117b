// Equality, the 29-bit hash and the text form.

#include "ketrion_generated/model/pet_dog.h"
#include "ketrion_generated/model/pet_home.h"
#include "ketrion_generated/model/pet_owner.h"
#include "ketrion_generated/model/pet_union.h"
#include "ketrion_generated/model/pet_views.h"
#include "ketrion_generated/model/tweet_views.h"
#include "ketrion_generated/runtime/json_parse.h"

#include <gtest/gtest.h>

using namespace ketrion_generated;

// These numbers are pinned: a change to the mixing steps or to the start value shows here even if
// equal lists still hash alike. The first two lists hold the same items, so their different hashes
// also show that order counts.
TEST(Hash, GoldenListHashes) {
  EXPECT_EQ((List<int64_t>{1, 2, 3}.hashCode()), 1964623u);
  EXPECT_EQ((List<int64_t>{3, 2, 1}.hashCode()), 250138776u);
  EXPECT_EQ(List<int64_t>{}.hashCode(), 0u);
}

// Both texts of a pair are read as PetOwner and compared by value. Key order never decides, in the
// record, in a map or in raw JSON, but list order does. An empty list differs from an absent one,
// while a null record member equals an absent one. Inside raw JSON a null member does count.
TEST(Equality, RecordsListsMapsAndRawJson) {
  auto owner = [](const char* json) { return PetOwner::fromJson(json); };
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {R"({"home":{"street":"x"},"names":["a","b"]})",
       R"({"names":["a","b"],"home":{"street":"x"}})", true},
      {R"({"home":{"street":"x"},"names":["a","b"]})",
       R"({"home":{"street":"x"},"names":["b","a"]})", false},
      {R"({"home":{"street":"x"},"scores":{"a":1,"b":2}})",
       R"({"home":{"street":"x"},"scores":{"b":2,"a":1}})", true},
      {R"({"home":{"street":"x"},"scores":{"a":1}})", R"({"home":{"street":"x"},"scores":{"a":2}})",
       false},
      {R"({"home":{"street":"x"},"extra":{"p":1,"q":[1,2]}})",
       R"({"home":{"street":"x"},"extra":{"q":[1,2],"p":1}})", true},
      {R"({"home":{"street":"x"},"extra":[1,2]})", R"({"home":{"street":"x"},"extra":[2,1]})",
       false},
      {R"({"home":{"street":"x"},"extra":1})", R"({"home":{"street":"x"},"extra":1.0})", true},
      {R"({"home":{"street":"x"},"extra":{"a":null}})", R"({"home":{"street":"x"},"extra":{}})",
       false},
      {R"({"home":{"street":"x"},"names":[]})", R"({"home":{"street":"x"}})", false},
      {R"({"home":{"street":"x"}})", R"({"home":{"street":"x"},"Nick":null})", true},
  };
  for (auto& c : cases) {
    auto a = owner(c.a), b = owner(c.b);
    EXPECT_EQ(*a == *b, c.equal) << c.a << " vs " << c.b;
    // Hashes are compared for equal pairs only, since unequal values are allowed to share a hash.
    if (c.equal) {
      EXPECT_EQ(a->hashCode(), b->hashCode()) << c.a;
    }
  }
}

// Integers, unsigned integers and doubles compare across their kinds by the number they stand for.
// 9223372036854775808 is 2^63, one past the signed range and exact as a double, so it must equal
// its exponent form and hash the same. Strings and booleans never equal a number here.
TEST(Equality, RawNumbersCompareByValue) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"1", "1.0", true},
      {"-0", "0.0", true},
      {"1", "1.5", false},
      {"9223372036854775807", "9223372036854775807", true},
      {"18446744073709551615", "18446744073709551615", true},
      {"9223372036854775808", "9.223372036854775808e18", true},
      {"[1,2]", "[1.0,2.0]", true},
      {"\"1\"", "1", false},
      {"true", "1", false},
  };
  for (auto& c : cases) {
    auto a = parseJson(c.a), b = parseJson(c.b);
    EXPECT_EQ(a == b, c.equal) << c.a << " vs " << c.b;
    if (c.equal) {
      EXPECT_EQ(a.hashCode(), b.hashCode()) << c.a;
    }
  }
}

TEST(Equality, UnionsAndKinds) {
  // Builds a new dog and a new union on every call, so the comparisons below are between separate
  // objects and can't pass by sharing one.
  auto dog = [](const char* n) {
    return PetUnion::create([&](PetUnionBuilder& b) {
      b.oneOf(PetUnion::of(PetDog::create([&](PetDogBuilder& d) { d.name(n); })));
    });
  };
  EXPECT_EQ(*dog("Rex"), *dog("Rex"));
  EXPECT_EQ(dog("Rex")->hashCode(), dog("Rex")->hashCode());
  EXPECT_FALSE(*dog("Rex") == *dog("Max"));
  // Records of different kinds are never equal.
  auto rex = PetDog::create([](PetDogBuilder& d) { d.name("Rex"); });
  // The union holds an equal dog, yet it is a different record type: equals has to look at the
  // type before any field.
  EXPECT_FALSE(rex->equals(*dog("Rex")));
}

// Fields that are unset leave no line, so a record with nothing set is just its braces. Strings
// are printed without quotes.
TEST(TextForm, Records) {
  EXPECT_EQ(PetViews::create([](PetViewsBuilder& b) { b.count("12"); })->toString(),
            "PetViews {\n  count=12,\n}");
  EXPECT_EQ(PetViews::create()->toString(), "PetViews {\n}");
  EXPECT_EQ(TweetViews::create([](TweetViewsBuilder& b) { b.count("12"); })->toString(),
            "TweetViews {\n  count=12,\n}");

  // The text covers every nesting: each inner record is indented two spaces more than the line
  // that opens it, while lists, maps and raw JSON stay on one line. The cat's lives=9 is not in
  // the JSON; it comes from the preset. Fields follow the byte order of their JSON keys, which
  // puts kind, read from "_kind", first.
  auto owner = PetOwner::fromJson(
      R"({"home":{"street":"Elm","address":{"city":"Rome","zip":"1"}},"_kind":"Dog",)"
      R"("names":["a","b"],"scores":{"x":1},"extra":{"k":[1,"s",null,true,1.5]},)"
      R"("pets":[{"kind":"PetCat","name":"Tom"}]})");
  EXPECT_EQ(owner->toString(),
            "PetOwner {\n"
            "  kind=dog,\n"
            "  extra={k: [1, s, null, true, 1.5]},\n"
            "  home=PetHome {\n"
            "    address=PetAddress {\n"
            "      city=Rome,\n"
            "      zip=1,\n"
            "    },\n"
            "    street=Elm,\n"
            "  },\n"
            "  names=[a, b],\n"
            "  pets=[PetUnion {\n"
            "    oneOf=PetCat {\n"
            "      kind=PetCat,\n"
            "      lives=9,\n"
            "      name=Tom,\n"
            "    },\n"
            "  }],\n"
            "  scores={x: 1},\n"
            "}");
}
