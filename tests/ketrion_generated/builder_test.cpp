// Builders: presets, copy on write, identity, nested-first failures.

#include "ketrion_generated/model/pet_address.h"
#include "ketrion_generated/model/pet_cat.h"
#include "ketrion_generated/model/pet_dog.h"
#include "ketrion_generated/model/pet_home.h"
#include "ketrion_generated/model/pet_owner.h"
#include "ketrion_generated/model/pet_shelter.h"
#include "ketrion_generated/model/pet_union.h"
#include "ketrion_generated/model/retweet.h"
#include "ketrion_generated/model/retweet_legacy.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ketrion_generated;

namespace {

std::shared_ptr<const PetHome> home(const char* street) {
  return PetHome::create([&](PetHomeBuilder& b) { b.street(street); });
}

}  // namespace

TEST(Builder, PresetsApplyToEveryNewBuilder) {
  PetCatBuilder cat;
  EXPECT_EQ(cat.lives(), 9);
  PetDogBuilder dog;
  EXPECT_EQ(dog.good(), true);
  // A nested builder made by a getter starts from its presets too.
  PetShelterBuilder shelter;
  EXPECT_EQ(shelter.open(), false);
}

TEST(Builder, BuildFailures) {
  struct Case {
    const char* what;
    std::function<void()> build;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"missing required scalar", [] { PetHomeBuilder().build(); },
       R"(Tried to construct class "PetHome" with null for non-nullable field "street".)"},
      {"nested failure beats an earlier missing scalar", [] { PetShelterBuilder().build(); },
       R"(Tried to build class "PetShelter" but nested builder for field "keeper" threw: )"
       R"(Tried to construct class "PetAddress" with null for non-nullable field "city".)"},
      {"nested first even when the scalar is later", [] { RetweetBuilder().build(); },
       R"(Tried to build class "Retweet" but nested builder for field "legacy" threw: )"
       R"(Tried to construct class "RetweetLegacy" with null for non-nullable field "fullText".)"},
      {"optional nested is built only when touched",
       [] {
         PetHomeBuilder b;
         b.street("Elm");
         b.address().zip("1");
         b.build();
       },
       R"(Tried to build class "PetHome" but nested builder for field "address" threw: )"
       R"(Tried to construct class "PetAddress" with null for non-nullable field "city".)"},
      {"a cleared preset fails like any other",
       [] {
         auto cat = PetCat::create([](PetCatBuilder& b) { b.kind("PetCat").name("Tom"); });
         auto b = cat->toBuilder();
         b.lives(std::nullopt);
         b.build();
       },
       R"(Tried to construct class "PetCat" with null for non-nullable field "lives".)"},
      {"empty union", [] { PetUnionBuilder().build(); },
       R"(Tried to construct class "PetUnion" with null for non-nullable field "oneOf".)"},
  };
  for (auto& c : cases) EXPECT_EQ(errorOf(c.build), c.error) << c.what;
  // Nothing fails: untouched optional nested records stay unset.
  EXPECT_EQ(errorOf([] { PetHomeBuilder().street("Elm").build(); }), "");
}

TEST(Builder, ToBuilderThenBuildGivesTheSameRecord) {
  auto h = home("Elm");
  auto b = h->toBuilder();
  EXPECT_EQ(b.build().get(), h.get());
  EXPECT_EQ(b.build().get(), h.get());  // still holding
}

TEST(Builder, CopyOnWriteLeavesBuiltRecordsAlone) {
  auto h = home("Elm");
  auto b = h->toBuilder();
  b.street("Oak");
  auto changed = b.build();
  EXPECT_EQ(h->street(), "Elm");
  EXPECT_EQ(changed->street(), "Oak");
  EXPECT_NE(changed.get(), h.get());
  // Built again without a change: the same record.
  EXPECT_EQ(b.build().get(), changed.get());
  // A change after the build makes a new one; the earlier stays.
  b.rooms(3);
  auto third = b.build();
  EXPECT_FALSE(changed->rooms().has_value());
  EXPECT_EQ(third->rooms(), 3);
}

TEST(Builder, ReadingAnOptionalNestedGetterMakesItPresent) {
  auto h = home("Elm");
  ASSERT_EQ(h->address(), nullptr);
  auto b = h->toBuilder();
  (void)b.address();
  // An empty PetAddress cannot build: the getter made the field present.
  EXPECT_NE(errorOf([&] { b.build(); }), "");
  b.address().city("Rome").zip("00100");
  auto built = b.build();
  ASSERT_NE(built->address(), nullptr);
  EXPECT_EQ(built->address()->city(), "Rome");
}

TEST(Builder, FailedBuildCanBeCompletedAndBuiltAgain) {
  PetShelterBuilder b;
  EXPECT_NE(errorOf([&] { b.build(); }), "");
  b.keeper().city("Rome").zip("1");
  EXPECT_EQ(errorOf([&] { b.build(); }),
            R"(Tried to construct class "PetShelter" with null for non-nullable field "id".)");
  b.id("s1");
  auto s = b.build();
  EXPECT_EQ(s->id(), "s1");
  EXPECT_EQ(s->keeper()->zip(), "1");
  EXPECT_EQ(s->open(), false);
}

TEST(Builder, NestedBuildersFromBeforeABuildNoLongerBelong) {
  PetHomeBuilder b;
  b.street("Elm");
  auto& address = b.address();
  address.city("Rome").zip("1");
  auto first = b.build();
  b.rooms(2);             // the builder is refilled from the record
  address.city("Milan");  // the old nested builder is detached
  auto second = b.build();
  EXPECT_EQ(first->address()->city(), "Rome");
  EXPECT_EQ(second->address()->city(), "Rome");
}

TEST(Builder, ReplaceAndUpdate) {
  auto a = home("Elm");
  auto b = home("Oak");
  PetHomeBuilder builder;
  builder.street("Pine").rooms(1);
  builder.replace(b);
  EXPECT_EQ(builder.build().get(), b.get());
  builder.update([](PetHomeBuilder& x) { x.rooms(5); });
  EXPECT_EQ(builder.build()->rooms(), 5);
  EXPECT_EQ(a->toBuilder().update(nullptr).build().get(), a.get());
}

TEST(Builder, ListsAndMaps) {
  PetOwnerBuilder b;
  b.home().street("Elm");
  b.names().add("a").add("b");
  b.scores().set("x", 1).set("y", 2).set("x", 3);
  b.pets().add(PetUnion::create([](PetUnionBuilder& u) {
    u.oneOf(PetUnion::of(PetDog::create([](PetDogBuilder& d) { d.name("Rex"); })));
  }));
  auto owner = b.build();
  ASSERT_TRUE(owner->names());
  EXPECT_EQ(owner->names()->size(), 2u);
  ASSERT_TRUE(owner->scores());
  EXPECT_EQ(owner->scores()->entries().front().first, "x");  // keeps its place
  EXPECT_EQ(*owner->scores()->find("x"), 3);
  // A list of records refuses a missing item.
  EXPECT_THROW(ListBuilder<std::shared_ptr<const PetUnion>>().add(nullptr), std::invalid_argument);
  // Changing a copy's list leaves the original's alone.
  auto copy = owner->toBuilder();
  copy.names().add("c");
  EXPECT_EQ(copy.build()->names()->size(), 3u);
  EXPECT_EQ(owner->names()->size(), 2u);
}

namespace {

// Counts its live instances, and throws when made from a negative number.
struct Counted {
  static inline int live = 0;
  explicit Counted(int v) : value(v) {
    if (v < 0) throw std::runtime_error("negative");
    ++live;
  }
  Counted(const Counted& o) : value(o.value) { ++live; }
  ~Counted() { --live; }
  int value;
};

}  // namespace

// A list's items live in its shared block: each is freed once, with the last
// copy, and a list whose making fails frees the items made before.
TEST(Builder, ListItemsLiveAsLongAsTheList) {
  {
    auto list = List<Counted>::make(
        3, [](Counted* slot, size_t i) { new (slot) Counted(static_cast<int>(i) + 1); });
    EXPECT_EQ(Counted::live, 3);
    auto copy = list;
    list = List<Counted>();
    EXPECT_EQ(Counted::live, 3);
    int sum = 0;
    for (auto& c : copy) sum += c.value;
    EXPECT_EQ(sum, 6);
    EXPECT_EQ(copy[2].value, 3);
  }
  EXPECT_EQ(Counted::live, 0);
  EXPECT_THROW(
      List<Counted>::make(4, [](Counted* slot, size_t i) { new (slot) Counted(i == 2 ? -1 : 1); }),
      std::runtime_error);
  EXPECT_EQ(Counted::live, 0);
  // A builder made from a list copies its items on the first change only.
  ListBuilder<Counted> b(List<Counted>({Counted(1), Counted(2)}));
  EXPECT_EQ(Counted::live, 2);
  b.add(Counted(3));
  EXPECT_EQ(b.build().size(), 3u);
}
