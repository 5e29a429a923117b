// Timeline filter records: the empty filter, JSON forms and read failures.

#include "ketrion_generated/runtime/json_parse.h"
#include "ketrion_generated/runtime/json_value.h"
#include "plovix/components/timeline/filter/model/timeline_filter.h"

#include <gtest/gtest.h>

using namespace plovix;
namespace kg = ketrion_generated;

// Checks that filter records survive a trip through JSON text and that malformed text is refused
// with a particular exception class. The success cases build a record, write it with toJson, parse
// the text and expect fromJson to give an equal record; several also compare the exact text, so
// key order matters. The failure cases feed hand-written text to fromJson. A missing or mistyped
// key raises FilterTypeError, a bad union tag in data raises FilterFormatError, and an unknown or
// absent type name raises FilterArgumentError.
TEST(TimelineFilter, EmptyFilterWritesAndReadsBack) {
  const auto f = TimelineFilter::empty();
  EXPECT_EQ(f.name(), "New filter");
  EXPECT_EQ(f.uuid().size(), 36);
  // A uuid is written in groups of 8-4-4-4-12 digits, so index 14 (8 + 1 + 4 + 1) is the first
  // digit of the third group, which holds the version.
  EXPECT_EQ(f.uuid()[14], '4');  // version 4
  // Two calls of empty() give different uuids and so unequal filters, which is why the round trip
  // below compares with the same f.
  EXPECT_NE(f.uuid(), TimelineFilter::empty().uuid());
  const std::string json = f.toJson().toJson();
  EXPECT_EQ(json, "{\"uuid\":\"" + f.uuid().toStdString() +
                      "\",\"name\":\"New filter\",\"includes\":{\"image\":false,\"gif\":false,"
                      "\"video\":false,\"phrases\":[],\"hashtags\":[],\"mentions\":[]},"
                      "\"excludes\":{\"replies\":false,\"retweets\":false,\"phrases\":[],"
                      "\"hashtags\":[],\"mentions\":[]}}");
  EXPECT_EQ(TimelineFilter::fromJson(kg::parseJson(json)), f);
}

TEST(TimelineFilter, CopiesAndValueRules) {
  const auto f = TimelineFilter::empty();
  // Fields left out of the braces keep their old value: the second copy still has the gif switch
  // set by the first, and the uuid and name come through both.
  const auto g = f.copyWithIncludes({.gif = true, .hashtags = QList<QString>{"#cats"}})
                     .copyWithExcludes({.retweets = true});
  EXPECT_TRUE(g.includes().gif());
  EXPECT_EQ(g.includes().hashtags(), QList<QString>{"#cats"});
  EXPECT_TRUE(g.excludes().retweets());
  EXPECT_EQ(g.uuid(), f.uuid());
  // The uuid is shared, so this inequality comes from the contents: equality is not decided by the
  // uuid alone.
  EXPECT_NE(g, f);
  EXPECT_EQ(g.copyWith({.name = "Cats"}).name(), "Cats");
  const auto back = TimelineFilter::fromJson(kg::parseJson(g.toJson().toJson()));
  EXPECT_EQ(back, g);
  // back was rebuilt from text, so equal hashes show that the hash follows the contents and not
  // the identity of the object.
  EXPECT_EQ(back.hash(), g.hash());
  EXPECT_TRUE(g.toString().startsWith("TimelineFilter(uuid: " + f.uuid() +
                                      ", name: New filter, includes: TimelineFilterIncludes("
                                      "image: false, gif: true, video: false, phrases: [], "
                                      "hashtags: [#cats], mentions: [])"));
}

TEST(TimelineFilter, ReadFailures) {
  auto base = kg::parseJson(TimelineFilter::empty().toJson().toJson());
  // Each text breaks one thing: gif is missing, name is null, phrases holds a number, image is 0
  // instead of false, excludes is missing. The odd uuid "u" is not the cause, as the accepted text
  // after the loop has it too.
  const std::vector<std::string> bad = {
      R"({"uuid":"u","name":"n","includes":{"image":false,"video":false,"phrases":[],"hashtags":[],"mentions":[]},"excludes":{"replies":false,"retweets":false,"phrases":[],"hashtags":[],"mentions":[]}})",
      R"({"uuid":"u","name":null,"includes":{"image":false,"gif":false,"video":false,"phrases":[],"hashtags":[],"mentions":[]},"excludes":{"replies":false,"retweets":false,"phrases":[],"hashtags":[],"mentions":[]}})",
      R"({"uuid":"u","name":"n","includes":{"image":false,"gif":false,"video":false,"phrases":[1],"hashtags":[],"mentions":[]},"excludes":{"replies":false,"retweets":false,"phrases":[],"hashtags":[],"mentions":[]}})",
      R"({"uuid":"u","name":"n","includes":{"image":0,"gif":false,"video":false,"phrases":[],"hashtags":[],"mentions":[]},"excludes":{"replies":false,"retweets":false,"phrases":[],"hashtags":[],"mentions":[]}})",
      R"({"uuid":"u","name":"n","includes":{"image":false,"gif":false,"video":false,"phrases":[],"hashtags":[],"mentions":[]}})",
  };
  for (const auto& text : bad)
    EXPECT_THROW(TimelineFilter::fromJson(kg::parseJson(text)), FilterTypeError) << text;
  // Keys not listed are ignored.
  EXPECT_NO_THROW(TimelineFilter::fromJson(kg::parseJson(
      R"({"extra":1,"uuid":"u","name":"n","includes":{"image":false,"gif":false,"video":false,"phrases":[],"hashtags":[],"mentions":[]},"excludes":{"replies":false,"retweets":false,"phrases":[],"hashtags":[],"mentions":[]}})")));
}

TEST(ActiveTimelineFilter, JsonForms) {
  const ActiveTimelineFilter none({"u1", TimelineFilterType::following, std::nullopt});
  // Absent data is written as an explicit null. Reading takes both that and a missing key as no
  // data, as the next two checks show.
  EXPECT_EQ(none.toJson().toJson(), R"({"uuid":"u1","type":"following","data":null})");
  EXPECT_EQ(ActiveTimelineFilter::fromJson(kg::parseJson(none.toJson().toJson())), none);
  EXPECT_EQ(ActiveTimelineFilter::fromJson(kg::parseJson(R"({"uuid":"u1","type":"following"})")),
            none);
  EXPECT_EQ(none.toString(),
            "ActiveTimelineFilter(uuid: u1, type: TimelineFilterType.following, data: null)");

  const ActiveTimelineFilter user(
      {"u2", TimelineFilterType::user, TimelineFilterData::user("bob", "7")});
  // Writing adds runtimeType after the fields of the held alternative, and reading uses it to
  // choose between user and list.
  EXPECT_EQ(
      user.toJson().toJson(),
      R"({"uuid":"u2","type":"user","data":{"screenName":"bob","id":"7","runtimeType":"user"}})");
  EXPECT_EQ(ActiveTimelineFilter::fromJson(kg::parseJson(user.toJson().toJson())), user);
  const ActiveTimelineFilter list(
      {"u3", TimelineFilterType::list, TimelineFilterData::list("L", "9")});
  EXPECT_EQ(list.toJson().toJson(),
            R"({"uuid":"u3","type":"list","data":{"name":"L","id":"9","runtimeType":"list"}})");
  EXPECT_EQ(ActiveTimelineFilter::fromJson(kg::parseJson(list.toJson().toJson())), list);
  EXPECT_EQ(list.data()->toString(), "TimelineFilterData.list(name: L, id: 9)");
  EXPECT_EQ(user.data()->toString(), "TimelineFilterData.user(screenName: bob, id: 7)");
  // map takes one callable for each alternative, user first and list second, and returns the
  // result of the one that fits the held value.
  EXPECT_EQ(user.data()->map([](const auto& u) { return u.screenName; },
                             [](const auto& l) { return l.name; }),
            "bob");
}

TEST(ActiveTimelineFilter, ReadFailures) {
  // FAIL() catches the case where nothing is thrown. An exception of another class is not caught
  // here and fails the test as well.
  try {
    ActiveTimelineFilter::fromJson(kg::parseJson(
        R"({"uuid":"u","type":"user","data":{"screenName":"a","id":"1","runtimeType":"hashtag"}})"));
    FAIL();
  } catch (const FilterFormatError& e) {
    EXPECT_EQ(e.key(), "runtimeType");
    EXPECT_EQ(e.typeName(), "TimelineFilterData");
    EXPECT_EQ(e.message(), "Invalid union type \"hashtag\"!");
  }
  try {
    // A missing tag is reported like an unknown one, with "null" in place of its name. The data is
    // read even though the type is home.
    ActiveTimelineFilter::fromJson(
        kg::parseJson(R"({"uuid":"u","type":"home","data":{"id":"1"}})"));
    FAIL();
  } catch (const FilterFormatError& e) {
    EXPECT_EQ(e.message(), "Invalid union type \"null\"!");
  }
  try {
    ActiveTimelineFilter::fromJson(kg::parseJson(R"({"uuid":"u","type":"search"})"));
    FAIL();
  } catch (const FilterArgumentError& e) {
    // The message has to name the refused value and list the accepted ones in this order.
    const std::string what = e.what();
    EXPECT_NE(what.find("search"), std::string::npos) << what;
    EXPECT_NE(what.find("home, following, user, list"), std::string::npos) << what;
  }
  // A missing type fails with the same class as an unknown one, while a missing uuid is a type
  // error.
  EXPECT_THROW(ActiveTimelineFilter::fromJson(kg::parseJson(R"({"uuid":"u"})")),
               FilterArgumentError);
  EXPECT_THROW(ActiveTimelineFilter::fromJson(kg::parseJson(R"({"type":"home"})")),
               FilterTypeError);
}

TEST(TimelineFilterData, Equality) {
  EXPECT_EQ(TimelineFilterData::user("a", "1"), TimelineFilterData::user("a", "1"));
  EXPECT_EQ(TimelineFilterData::user("a", "1").hash(), TimelineFilterData::user("a", "1").hash());
  // The strings are the same, so the kind of alternative must take part in equality.
  EXPECT_NE(TimelineFilterData::user("a", "1"), TimelineFilterData::list("a", "1"));
}
