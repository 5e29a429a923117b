// Reading and writing the JSON form: error texts and their wrapping, nulls,
// strict scalars, key order, unions and enums.

#include "ketrion_generated/model/media.h"
#include "ketrion_generated/model/pet_cat.h"
#include "ketrion_generated/model/pet_dog.h"
#include "ketrion_generated/model/pet_home.h"
#include "ketrion_generated/model/pet_owner.h"
#include "ketrion_generated/model/pet_shelter.h"
#include "ketrion_generated/model/pet_union.h"
#include "ketrion_generated/model/retweet.h"
#include "ketrion_generated/model/type_name.h"
#include "ketrion_generated/runtime/serializers.h"
#include "test_util.h"

#include <gtest/gtest.h>

using namespace ketrion_generated;

namespace {

// Reads as the given record and writes back; the result or the error text.
template <class R>
std::string roundTrip(const std::string& json) {
  // Failures become ordinary strings, so one table can hold both written JSON and error texts and
  // compare them the same way.
  try {
    auto r = R::fromJson(json);
    // The JSON text null gives an empty pointer rather than an error, so the pointer is tested
    // before it is used.
    return r ? r->toJson() : "<nothing>";
  } catch (const std::exception& e) {
    return std::string("ERROR ") + e.what();
  }
}

// Has no braces of its own, so a case can splice it into a PetOwner object and add only the member
// it is about.
const std::string kHome = R"("home":{"street":"Elm"})";

}  // namespace

// Every level of reading puts its own "Deserializing to ... failed due to: " in front of the
// message from below, so a text reads from the outermost type to the cause. Code that changes
// where errors are caught changes these texts.
TEST(JsonRead, WrappingOfFailures) {
  struct Case {
    const char* json;
    std::string expected;
  };
  // Two cases differ only in key order: with "rest_id" first its String error is reported, with
  // "legacy" first the error comes through RetweetLegacy. A null "legacy" gives the same message
  // as an absent one, because both leave the nested builder at its presets, and the build then
  // fails on fullText.
  const Case cases[] = {
      // An absent nested record is built from its presets: the nested-field error.
      {R"({"rest_id":"1"})",
       "ERROR Deserializing to 'Retweet' failed due to: Tried to build class \"Retweet\" but "
       "nested builder for field \"legacy\" threw: Tried to construct class \"RetweetLegacy\" "
       "with null for non-nullable field \"fullText\"."},
      // A present but broken one fails its own read, wrapped once more.
      {R"({"legacy":{},"rest_id":"1"})",
       "ERROR Deserializing to 'Retweet' failed due to: Deserializing to 'RetweetLegacy' failed "
       "due to: Tried to construct class \"RetweetLegacy\" with null for non-nullable field "
       "\"fullText\"."},
      {R"({"legacy":{"full_text":"RT"}})",
       "ERROR Deserializing to 'Retweet' failed due to: Tried to construct class \"Retweet\" "
       "with null for non-nullable field \"restId\"."},
      {R"({"legacy":{"full_text":"RT"},"rest_id":"1"})",
       R"({"legacy":{"full_text":"RT"},"rest_id":"1"})"},
      // Member failures come in member order, before build failures.
      {R"({"rest_id":1,"legacy":{"full_text":2}})",
       "ERROR Deserializing to 'Retweet' failed due to: Deserializing to 'String' failed due to: "
       "expected a JSON string but found integer"},
      {R"({"legacy":{"full_text":2},"rest_id":1})",
       "ERROR Deserializing to 'Retweet' failed due to: Deserializing to 'RetweetLegacy' failed "
       "due to: Deserializing to 'String' failed due to: expected a JSON string but found integer"},
      {R"({"legacy":[]})",
       "ERROR Deserializing to 'Retweet' failed due to: Deserializing to 'RetweetLegacy' failed "
       "due to: expected a JSON object but found array"},
      {R"("text")",
       "ERROR Deserializing to 'Retweet' failed due to: expected a JSON object but found string"},
      {"null", "<nothing>"},
      {R"({"legacy":null,"rest_id":"1"})",
       "ERROR Deserializing to 'Retweet' failed due to: Tried to build class \"Retweet\" but "
       "nested builder for field \"legacy\" threw: Tried to construct class \"RetweetLegacy\" "
       "with null for non-nullable field \"fullText\"."},
  };
  for (auto& c : cases) EXPECT_EQ(roundTrip<Retweet>(c.json), c.expected) << c.json;
}

// A collection adds a level of its own, named with its full type. The wrong item in "names" passes
// through String, List<String> and PetOwner; the wrong label passes through String, PetTag, the
// map and PetOwner. Neither the item's index nor the map's key appears in the message.
TEST(JsonRead, ListAndMapWrapping) {
  EXPECT_EQ(roundTrip<PetOwner>("{" + kHome + R"(,"names":["a",3]})"),
            "ERROR Deserializing to 'PetOwner' failed due to: Deserializing to 'List<String>' "
            "failed due to: Deserializing to 'String' failed due to: expected a JSON string but "
            "found integer");
  EXPECT_EQ(roundTrip<PetOwner>("{" + kHome + R"(,"tags":{"a":{"label":1}}})"),
            "ERROR Deserializing to 'PetOwner' failed due to: Deserializing to 'Map<String, "
            "PetTag>' failed due to: Deserializing to 'PetTag' failed due to: Deserializing to "
            "'String' failed due to: expected a JSON string but found integer");
}

// What a null does depends on where it stands: a record member is dropped, a list item or map
// value is an error, and raw JSON keeps it. The "pets":[] in the written texts is a preset, as the
// input doesn't have it.
TEST(JsonRead, Nulls) {
  struct Case {
    std::string json;
    std::string expected;  // written back, or "ERROR" + a part of the message
  };
  const Case cases[] = {
      // Records drop null members: absent, and not written back.
      {"{" + kHome + R"(,"Nick":null,"names":null})", "{" + kHome + R"(,"pets":[]})"},
      // List items and map values never are null.
      {"{" + kHome + R"(,"names":["a",null]})", "ERROR found null"},
      {"{" + kHome + R"(,"scores":{"a":1,"b":null}})", "ERROR found null"},
      {"{" + kHome + R"(,"tags":{"a":null}})", "ERROR found null"},
      // Raw JSON keeps them, inside objects and arrays.
      {"{" + kHome + R"(,"extra":{"a":null,"b":[null]}})",
       R"({"extra":{"a":null,"b":[null]},)" + kHome + R"(,"pets":[]})"},
  };
  for (auto& c : cases) {
    auto got = roundTrip<PetOwner>(c.json);
    // An expected error gives only a part of the message. substr(6) cuts off "ERROR " with its
    // space, which leaves "found null" to search for.
    if (c.expected.starts_with("ERROR")) {
      EXPECT_NE(got.find(c.expected.substr(6)), std::string::npos) << c.json << " -> " << got;
      // The search alone could also match written JSON that happens to hold the words, so the
      // result must be an error as well.
      EXPECT_TRUE(got.starts_with("ERROR")) << c.json;
    } else {
      EXPECT_EQ(got, c.expected) << c.json;
    }
  }
}

// No scalar is converted from another kind. 12.0 and 1e3 are whole numbers in value but not
// integers in form, so an int member refuses them. The integer limits are those of a signed 64-bit
// number: 9223372036854775807 reads and the next one up does not.
TEST(JsonRead, StrictScalars) {
  struct Case {
    const char* value;
    const char* kind;  // "int", "bool" or "string" member
    bool reads;
  };
  const Case cases[] = {
      {"12", "int", true},
      {"-9223372036854775808", "int", true},
      {"9223372036854775807", "int", true},
      {"9223372036854775808", "int", false},
      {"18446744073709551616", "int", false},
      {"12.0", "int", false},
      {"1e3", "int", false},
      {"\"12\"", "int", false},
      {"true", "int", false},
      {"true", "bool", true},
      {"false", "bool", true},
      {"1", "bool", false},
      {"\"true\"", "bool", false},
      {"\"s\"", "string", true},
      {"1", "string", false},
      {"[]", "string", false},
      {"{}", "string", false},
  };
  for (auto& c : cases) {
    std::string json;
    // The kind picks a member of that type: "rooms" of PetHome for int, "good" and "name" of
    // PetDog for bool and string. The other members in the text keep the build from failing for a
    // reason unrelated to the value.
    if (std::string(c.kind) == "int")
      json = std::string(R"({"street":"x","rooms":)") + c.value + "}";
    if (std::string(c.kind) == "bool") json = std::string(R"({"name":"x","good":)") + c.value + "}";
    if (std::string(c.kind) == "string") json = std::string(R"({"name":)") + c.value + "}";
    // errorOf gives an empty string when nothing is thrown, so an empty err means that the value
    // was read.
    std::string err = std::string(c.kind) == "int" ? errorOf([&] { PetHome::fromJson(json); })
                                                   : errorOf([&] { PetDog::fromJson(json); });
    EXPECT_EQ(err.empty(), c.reads) << json << " -> " << err;
  }
  // Limits come back exactly.
  EXPECT_EQ(PetHome::fromJson(R"({"street":"x","rooms":-9223372036854775808})")->toJson(),
            R"({"rooms":-9223372036854775808,"street":"x"})");
}

// Written keys are sorted by byte, at each level of records, and don't depend on how the text was
// read. The raw value 1.0 in "extra" keeps its fraction, and "pets" appears as an empty list
// although the input lacks it.
TEST(JsonWrite, KeysInByteOrderWhateverTheInputOrder) {
  auto owner = PetOwner::fromJson(
      R"({"tags":{"z":{},"a":{"label":"l"}},"extra":1.0,"home":{"street":"s"},"_kind":"Cat","Nick":"n"})");
  // Capitals before "_" before lower case; a map keeps its own entry order.
  EXPECT_EQ(owner->toJson(),
            R"({"Nick":"n","_kind":"Cat","extra":1.0,"home":{"street":"s"},"pets":[],)"
            R"("tags":{"z":{},"a":{"label":"l"}}})");
  // "mediaStats" comes before "media_key" because "S" is a lower byte than "_". A sort that
  // ignores case would put them the other way round.
  auto media = Media::fromJson(
      R"({"media_key":"k","mediaStats":{"view_count":1234},"indices":[1,2],"display_url":"d",)"
      R"("expanded_url":"e","id_str":"i","media_url_https":"m","type":"photo","url":"u"})");
  EXPECT_EQ(media->toJson(),
            R"({"display_url":"d","expanded_url":"e","id_str":"i","indices":[1,2],)"
            R"("mediaStats":{"view_count":1234},"media_key":"k","media_url_https":"m",)"
            R"("original_info":{},"sizes":{},"type":"photo","url":"u"})");
}

// The value under an unknown key is an object, so the reader has to pass over all of it to reach
// "good". The false that follows must also win over the preset, which is true.
TEST(JsonRead, UnknownKeysAreSkippedAndNotWritten) {
  EXPECT_EQ(roundTrip<PetDog>(R"({"name":"Rex","tail":{"long":true},"good":false})"),
            R"({"good":false,"name":"Rex"})");
}

// An enum is read by either spelling but written by its wire value only, so "cat" goes back out as
// "Cat". Matching is by exact case: "CAT" is neither spelling. A number is not an unknown name but
// a wrong kind of value, so it fails even for an optional field.
TEST(Enums, ReadByWireValueOrValueName) {
  struct Case {
    const char* json;
    std::string expected;
  };
  const Case cases[] = {
      {R"("Cat")", "cat"},
      {R"("cat")", "cat"},
      {R"("Dog")", "dog"},
      // A value not known here leaves the optional field unset; read as the
      // enum itself it fails (below).
      {R"("CAT")", "unset"},
      {R"(1)",
       "ERROR Deserializing to 'PetOwner' failed due to: Deserializing to 'PetKind' failed due "
       "to: Invalid argument(s): "},
  };
  for (auto& c : cases) {
    std::string got;
    try {
      auto o = PetOwner::fromJson("{" + kHome + R"(,"_kind":)" + c.json + "}");
      got = o->kind() ? std::string(valueName(*o->kind())) : "unset";
      // Looks for the wire value in the written record: present when the field was read as cat
      // from either spelling, and absent for dog or an unset field.
      EXPECT_EQ(o->toJson().find(R"("_kind":"Cat")") != std::string::npos, got == "cat");
    } catch (const std::exception& e) {
      got = std::string("ERROR ") + e.what();
    }
    EXPECT_EQ(got, c.expected) << c.json;
  }
  // Here no optional field stands around the enum to take an unknown value, so the error gets out,
  // wrapped once with the type's name.
  EXPECT_EQ(errorOf([] {
              standardSerializers().deserialize(std::string_view(R"("TWEET")"),
                                                FullType("TypeName"));
            }),
            "Deserializing to 'TypeName' failed due to: Invalid argument(s): TWEET");
  // valueOf goes by the value name alone. A capital first letter, as in the wire value on the next
  // line, is refused.
  EXPECT_EQ(valueOf<TypeName>("timelineTweet"), TypeName::timelineTweet);
  EXPECT_EQ(wireValue(TypeName::timelineTwitterList), "TimelineTwitterList");
  EXPECT_EQ(errorOf([] { valueOf<TypeName>("TimelineTweet"); }),
            "Invalid argument(s): TimelineTweet");
  try {
    valueOf<TypeName>("timeline_tweet");
  } catch (const InvalidArgumentError& e) {
    // message() holds the bare argument, while the text compared above from the same call also has
    // "Invalid argument(s): " in front.
    EXPECT_EQ(e.message(), "timeline_tweet");
  }
}

// The value under "kind" picks the alternative, wherever the key stands in the object: the dog's
// text has it last. The name must match exactly, so "petCat" finds nothing. A null discriminator
// is treated as a missing one, but one of another type gets the usual error for a string. Presets
// of the chosen record, such as lives 9 and good true, show in the written text.
TEST(Unions, ReadAndWrite) {
  struct Case {
    const char* json;
    std::string expected;
  };
  const Case cases[] = {
      // An alternative that declares the key reads it and writes it back.
      {R"({"kind":"PetCat","name":"Tom"})", R"({"kind":"PetCat","lives":9,"name":"Tom"})"},
      // One that does not skips it; the union writes the key in front.
      {R"({"name":"Rex","kind":"PetDog"})", R"({"kind":"PetDog","good":true,"name":"Rex"})"},
      {R"({"kind":"PetFish"})",
       "ERROR Deserializing to 'PetUnion' failed due to: Couldn't deserialize oneOf for the "
       "discriminator value: PetFish"},
      {R"({"kind":"petCat","name":"Tom"})",
       "ERROR Deserializing to 'PetUnion' failed due to: Couldn't deserialize oneOf for the "
       "discriminator value: petCat"},
      {R"({"kind":"PetCat"})",
       "ERROR Deserializing to 'PetUnion' failed due to: Deserializing to 'PetCat' failed due "
       "to: Tried to construct class \"PetCat\" with null for non-nullable field \"name\"."},
      {R"({"name":"Tom"})",
       "ERROR Deserializing to 'PetUnion' failed due to: no discriminator \"kind\" in the object"},
      {R"({"kind":null,"name":"Tom"})",
       "ERROR Deserializing to 'PetUnion' failed due to: no discriminator \"kind\" in the object"},
      {R"({"kind":1})",
       "ERROR Deserializing to 'PetUnion' failed due to: expected a JSON string but found integer"},
  };
  for (auto& c : cases) EXPECT_EQ(roundTrip<PetUnion>(c.json), c.expected) << c.json;

  auto cat = PetUnion::fromJson(R"({"kind":"PetCat","name":"Tom"})");
  // The position tells which alternative is held: 0 for the cat here, 1 for the dog below. Asking
  // for the alternative that isn't held gives a null pointer and does not throw, so callers have
  // to test it.
  EXPECT_EQ(cat->oneOf().position(), 0);
  EXPECT_TRUE(cat->oneOf().isType<PetCat>());
  EXPECT_EQ(cat->oneOf().as<PetCat>()->name(), "Tom");
  EXPECT_EQ(cat->oneOf().as<PetDog>(), nullptr);
  // The written dog reads back as the union.
  auto dog = PetUnion::fromJson(R"({"kind":"PetDog","name":"Rex"})");
  EXPECT_EQ(dog->oneOf().position(), 1);
  EXPECT_EQ(*PetUnion::fromJson(dog->toJson()), *dog);
}

TEST(JsonRead, NotJsonAndTooDeep) {
  // The object is cut off right after its opening brace. Only a part of the message is compared,
  // as the rest may hold details from the parser.
  EXPECT_NE(errorOf([] { PetDog::fromJson("{"); }).find("not valid JSON"), std::string::npos);
  // The brackets balance, so depth is the only reason to refuse this text. They stand under a key
  // PetDog doesn't know, which shows that the limit also holds for skipped values. The refusal has
  // to come as an ordinary error, not by running out of stack.
  std::string deep =
      "{\"name\":\"x\",\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_NE(errorOf([&] { PetDog::fromJson(deep); }).find("not valid JSON"), std::string::npos);
}

TEST(JsonRead, ATextLargerThanTheThreadKeepsReadsLikeTheOthers) {
  // A thread lets go of what a large text made its parser take: the texts
  // read after it, small or large, read as before.
  std::string names;
  // Builds "n0" to "n39999"; every item but the first brings its own comma in front.
  for (int i = 0; i < 40000; ++i) names += (i ? ",\"n" : "\"n") + std::to_string(i) + "\"";
  const std::string large = "{" + kHome + R"(,"names":[)" + names + "]}";
  const std::string small = "{" + kHome + R"(,"names":["a"]})";
  // The small text is read first, so its result is known from before this test gives the thread a
  // large one.
  const std::string smallOut = roundTrip<PetOwner>(small);
  const std::string largeOut = roundTrip<PetOwner>(large);
  // roundTrip turns failures into text, so two equal errors would pass the comparisons below.
  // Finding the last name proves that the large text was really read to its end. Only the first
  // 200 characters are printed on failure.
  EXPECT_NE(largeOut.find("\"n39999\""), std::string::npos) << largeOut.substr(0, 200);
  // The order matters: small after large, large again, then small again. Each step starts from
  // what the read before it left in the thread, so a parser that was released but still in use, or
  // kept at the wrong size, would show as a different result.
  EXPECT_EQ(roundTrip<PetOwner>(small), smallOut);
  EXPECT_EQ(roundTrip<PetOwner>(large), largeOut);
  EXPECT_EQ(roundTrip<PetOwner>(small), smallOut);
}
