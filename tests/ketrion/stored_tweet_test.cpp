/*
 * Writes TweetApiUtils records to their stored JSON and reads them back in two ways: parseJson
 * followed by fromJson, and readStoredTweet, which takes the text itself. The two must agree, so
 * the first serves as the measure for the second. A stored form that is valid JSON but not a
 * usable record gives null, while text that is not JSON throws. Tests that expect a refusal hold a
 * CapturedLog while they run.
 */
#include "captured_log.h"
#include "ketrion/model/tweet.h"
#include "ketrion/model/tweet_storage.h"
#include "ketrion/util/api_util.h"
#include "ketrion_generated/models.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "timeline_json.h"

#include <gtest/gtest.h>

using namespace ketrion;
using namespace ketrion_test;
using plovix_test::CapturedLog;

namespace {

using Silence = CapturedLog;

// `extra` is pasted into the tweet after its last member, so it is empty or starts with a comma;
// `promoted` is the metadata already parsed.
TweetApiUtils::Ptr tweetRecord(const std::string& id, const std::string& extra = "",
                               std::optional<kg::JsonValue> promoted = std::nullopt) {
  return buildTweetApiUtils(kg::ItemResult::fromJson(result(tweetJson(id, "", extra))), promoted);
}

// Storage as the local collections keep it: compact text, decoded again.
TweetApiUtils::Ptr roundTrip(const TweetApiUtils::Ptr& r) {
  return TweetApiUtils::fromJson(kg::parseJson(r->toJson()));
}

// The raw result, tweet, user and promotion are stored as strings that hold JSON text, so an
// absent one is the string "null". Quoted and retweeted records are stored in place, so theirs is
// a plain null.
TEST(StoredTweet, EmptyRecordStoresNullsAndDoesNotReadBack) {
  auto empty = TweetApiUtils::create();
  ASSERT_TRUE(empty->reply());
  EXPECT_TRUE(empty->reply()->empty());
  EXPECT_EQ(
      empty->toJson(),
      R"({"raw":"null","tweet":"null","user":"null","reply":[],"quoted":null,"retweeted":null,)"
      R"("promotedMetadata":"null"})");
  Silence s;
  EXPECT_FALSE(TweetApiUtils::fromJson(empty->toJsonValue()));
  EXPECT_EQ(s.lines.size(), 1u);
}

TEST(StoredTweet, RoundTripWithRepliesQuoteAndPromotion) {
  auto quoted = R"(,"quoted_status_result":)" + result(tweetJson("Q"));
  auto head = kg::ItemResult::fromJson(result(tweetJson("H", "", quoted)));
  auto r1 = kg::ItemResult::fromJson(result(tweetJson("R1")));
  auto r2 = kg::ItemResult::fromJson(result(tweetJson("R2")));
  std::vector<TimelineTweetPtr> replies{
      kg::TimelineTweet::fromJson(timelineTweet(result(tweetJson("R1")))),
      kg::TimelineTweet::fromJson(
          timelineTweet(result(tweetJson("R2")), R"({"impressionId":"i"})"))};
  auto rec = buildTweetApiUtils(head, kg::parseJson(R"({"b":1,"a":[true]})"), &replies);
  ASSERT_EQ(rec->reply()->size(), 2u);

  auto back = roundTrip(rec);
  ASSERT_TRUE(back);
  EXPECT_TRUE(kit::eq(back->raw(), rec->raw()));
  EXPECT_TRUE(kit::eq(back->tweet(), rec->tweet()));
  EXPECT_TRUE(kit::eq(back->user(), rec->user()));
  EXPECT_EQ(back->promotedMetadata(), rec->promotedMetadata());
  ASSERT_EQ(back->reply()->size(), 2u);
  EXPECT_EQ((*back->reply())[0]->tweet()->restId(), "R1");
  EXPECT_EQ((*back->reply())[1]->promotedMetadata()->toJson(), R"({"impressionId":"i"})");
  ASSERT_TRUE(back->quoted());
  EXPECT_TRUE(back->quoted()->tweet()->equals(*rec->quoted()->tweet()));
  EXPECT_FALSE(back->twitterList());
  EXPECT_FALSE(back->userList());
  // Reply lists are compared by identity, so the copy is not equal as a whole.
  EXPECT_FALSE(back->equals(*rec));
  // With whole equality ruled out by the reply list, equal text is what shows that nothing was
  // lost on the way.
  EXPECT_EQ(back->toJson(), rec->toJson());
}

TEST(StoredTweet, LenientAndStrictKeys) {
  auto rec = tweetRecord("1");
  auto stored = rec->toJsonValue();
  // Swaps one value in a copy of the members, so the other keys and their order stay as stored; a
  // key that is not there changes nothing.
  auto with = [&](std::string_view key, kg::JsonValue v) {
    auto members = stored.members();
    for (auto& m : members)
      if (m.first == key) m.second = v;
    return kg::JsonValue::object(members);
  };
  auto without = [&](std::string_view key) {
    kg::JsonValue::Object members;
    for (auto& m : stored.members())
      if (m.first != key) members.push_back(m);
    return kg::JsonValue::object(members);
  };
  Silence s;
  // The lenient keys: a reply list stored as text reads as an empty list, and a quoted record that
  // cannot be read is dropped while the outer tweet stays.
  auto a = TweetApiUtils::fromJson(with("reply", "null"));
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->reply()->empty());
  auto b = TweetApiUtils::fromJson(with("quoted", kg::parseJson(R"({"raw":5})")));
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->quoted());
  EXPECT_EQ(b->tweet()->restId(), "1");
  EXPECT_FALSE(TweetApiUtils::fromJson(with("promotedMetadata", "null"))->promotedMetadata());
  auto c = TweetApiUtils::fromJson(with("promotedMetadata", R"({"x":[1,2]})"));
  ASSERT_TRUE(c && c->promotedMetadata());
  EXPECT_EQ(*c->promotedMetadata(), kg::parseJson(R"({"x":[1,2]})"));
  // The strict cases lose the whole record: no raw result, a tweet that is not text, a reply that
  // cannot be read, or a value that is no object. A bad reply is thus treated more harshly than a
  // bad quote.
  EXPECT_FALSE(TweetApiUtils::fromJson(without("raw")));
  EXPECT_FALSE(TweetApiUtils::fromJson(with("tweet", 3)));
  EXPECT_FALSE(TweetApiUtils::fromJson(with("reply", kg::JsonValue::array({kg::parseJson("{}")}))));
  EXPECT_FALSE(TweetApiUtils::fromJson(kg::JsonValue("text")));
}

// The stored text read as the search reads it gives what the whole read
// gives; a plain form's tweet and author are the very parts of its raw
// result, read once.
TEST(StoredTweet, TextReadsAsTheWholeForm) {
  auto quoted = R"(,"quoted_status_result":)" + result(tweetJson("Q"));
  auto quoting = buildTweetApiUtils(kg::ItemResult::fromJson(result(tweetJson("H", "", quoted))));
  std::vector<TimelineTweetPtr> replies{
      kg::TimelineTweet::fromJson(timelineTweet(result(tweetJson("R1"))))};
  auto withReplies =
      buildTweetApiUtils(kg::ItemResult::fromJson(result(tweetJson("H2"))), std::nullopt, &replies);
  struct Case {
    const char* name;
    std::string text;
    bool plain;
  };
  // `plain` marks the records with neither promotion nor replies; a quote does not matter. In
  // "keys twice", substr(1) cuts the record's opening brace so that its members follow an extra
  // "raw":"null". If the first key counted, the read would give null.
  const Case cases[] = {
      {"plain", tweetRecord("1")->toJson(), true},
      {"quoting", quoting->toJson(), true},
      {"promoted", tweetRecord("2", "", kg::parseJson(R"({"x":1})"))->toJson(), false},
      {"with replies", withReplies->toJson(), false},
      // Duplicate keys: the last one counts.
      {"keys twice", R"({"raw":"null",)" + tweetRecord("3")->toJson().substr(1), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto whole = TweetApiUtils::fromJson(kg::parseJson(c.text));
    auto read = readStoredTweet(c.text);
    ASSERT_TRUE(whole && read);
    EXPECT_EQ(read->toJson(), whole->toJson());
    EXPECT_TRUE(read->tweet()->equals(*whole->tweet()));
    EXPECT_EQ(bool(read->quoted()), bool(whole->quoted()));
    if (c.plain) {
      EXPECT_EQ(read->tweet(), tweetResultsConverter(read->raw()));
      EXPECT_EQ(read->user(), read->tweet()->core()->userResults()->result());
    }
  }
  Silence s;
  auto stored = tweetRecord("4")->toJsonValue();
  auto with = [&](std::string_view key, kg::JsonValue v) {
    auto members = stored.members();
    for (auto& m : members)
      if (m.first == key) m.second = v;
    return kg::JsonValue::object(members).toJson();
  };
  // Valid JSON that is no usable record gives null. The last text is not JSON at all, and since
  // readStoredTweet does the parsing itself, the error comes from this call.
  EXPECT_FALSE(readStoredTweet(with("raw", "null")));
  EXPECT_FALSE(readStoredTweet(with("tweet", "null")));
  EXPECT_FALSE(readStoredTweet(with("user", 3)));
  EXPECT_FALSE(readStoredTweet(R"("text")"));
  EXPECT_THROW(readStoredTweet("{"), kg::FormatError);
}

// Large and small tweets one after another, outside a run, inside one and
// inside two, each read as the whole read gives it: what a large one left
// behind is reused, never read again.
TEST(StoredTweet, LargeAndSmallTweetsInARunReadAsThemselves) {
  auto sized = [](const std::string& id, size_t bytes) {
    return tweetRecord(id, R"(,"in_reply_to_screen_name":")" + std::string(bytes, 'x') + '"')
        ->toJson();
  };
  // Each small text follows a much larger one, 10 after 200000 and 300 after 90000, so anything
  // left over from the large one would show in the small one's output.
  const std::vector<std::string> texts{sized("1", 200000), sized("2", 10), sized("3", 90000),
                                       sized("4", 300), sized("5", 70000)};
  auto readAll = [&texts] {
    for (const auto& text : texts) {
      auto read = readStoredTweet(text);
      ASSERT_TRUE(read);
      EXPECT_EQ(read->toJson(), TweetApiUtils::fromJson(kg::parseJson(text))->toJson());
    }
  };
  readAll();
  {
    // A run lasts as long as its named object. The read after the inner block checks that ending a
    // nested run leaves the outer one usable, and the last read checks the state after both have
    // ended.
    const StoredTweetRun run;
    readAll();
    {
      const StoredTweetRun nested;
      readAll();
    }
    readAll();
  }
  readAll();
}

TEST(StoredTweet, CarriersDoNotReadBack) {
  Silence s;
  auto lists = buildTweetApiUtils2({});
  EXPECT_FALSE(TweetApiUtils::fromJson(lists->toJsonValue()));
}

TEST(StoredTweet, RepliesCompareByIdentity) {
  auto rec = tweetRecord("1");
  auto b1 = rec->toBuilder();
  // Both builders start from the same record and get their own empty list, so only the identity of
  // the lists can make the results differ.
  b1.reply(plainList<TweetApiUtils::Ptr>());
  auto b2 = rec->toBuilder();
  b2.reply(plainList<TweetApiUtils::Ptr>());
  EXPECT_FALSE(b1.build()->equals(*b2.build()));
}

TEST(StoredTweet, NestedBuildFailureNamesTheField) {
  TweetApiUtilsBuilder b;
  b.quoted(tweetRecord("1"));
  // The cleared field lies two levels down, yet the message must begin with "quoted", the field of
  // the outermost builder.
  b.quoted()->tweet()->restId(std::nullopt);
  try {
    b.build();
    FAIL();
  } catch (const std::exception& e) {
    // rfind from position 0 matches only at the start, so the nested error's own text after the
    // prefix is left open.
    EXPECT_EQ(std::string(e.what()).rfind("Tried to build class \"TweetApiUtils\" but nested "
                                          "builder for field \"quoted\" threw: ",
                                          0),
              0u)
        << e.what();
  }
}

}  // namespace
