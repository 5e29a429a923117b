// Today's service answers: where the service has moved a key since the record
// tables were written, the record reads it from where it is sent now, and
// writes it back where the tables put it.

#include "ketrion_generated/models.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "ketrion_generated/runtime/serializers.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ketrion_generated;

namespace {

using Pick = std::function<bool(const JsonValue&)>;

// Walks the whole tree depth first, adding an object before what it contains. It goes on into
// matches too, so a user nested inside another matching object is counted as well. The pointers
// lead into v, which must outlive the list; scalars are passed over.
void collect(const JsonValue& v, const Pick& pick, std::vector<const JsonValue*>& out) {
  if (v.kind() == JsonValue::Kind::Array) {
    for (auto& item : v.items()) collect(item, pick, out);
  } else if (v.kind() == JsonValue::Kind::Object) {
    if (pick(v)) out.push_back(&v);
    for (auto& m : v.members()) collect(m.second, pick, out);
  }
}

// The answer read as its response record, then written: the tables' shape.
JsonValue readAndWritten(const char* file, const char* type) {
  const auto& s = standardSerializers();
  // The string behind the view is a temporary that lives until the end of this statement, so
  // reading must be done with its text by then.
  auto value = s.deserialize(std::string_view(fixture(file)), FullType(type));
  return parseJson(s.serialize(value, FullType(type)));
}

// A null object, a missing key and a value that is no string all give "", so callers can pass on
// the result of find() unchecked.
std::string text(const JsonValue* v, std::string_view key) {
  auto* hit = v ? v->find(key) : nullptr;
  return hit && hit->kind() == JsonValue::Kind::String ? hit->asString() : "";
}

// The array counterpart of text(): a null object, a missing key or another kind counts as 0.
size_t length(const JsonValue* v, std::string_view key) {
  auto* hit = v ? v->find(key) : nullptr;
  return hit && hit->kind() == JsonValue::Kind::Array ? hit->items().size() : 0;
}

TEST(TodayAnswers, UsersHaveScreenNamesNamesAndPictures) {
  // Without the directory of captured answers the test is skipped, not failed.
  if (!haveFixtures()) GTEST_SKIP() << "no captured answers";
  struct Case {
    const char* file;
    const char* type;
    size_t users;
  };
  // Every user the records hold; all but those of the video tweet (2024,
  // still in "legacy") come without "legacy" today.
  const Case cases[] = {
      {"raw_followers.json", "FollowResponse", 69},
      {"raw_search.json", "SearchTimelineResponse", 25},
      {"raw_tweet_details.json", "TweetDetailResponse", 37},
      {"raw_user_by_login.json", "UserResponse", 1},
      {"raw_user_tweets.json", "UserTweetsResponse", 52},
      {"manual_tweet_with_video_1.json", "TweetDetailResponse", 11},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto written = readAndWritten(c.file, c.type);
    // Points into written, so both live for one round of the loop.
    std::vector<const JsonValue*> users;
    // A user, not a user's timeline (whose kind is "User" as well).
    auto isUser = [](const JsonValue& v) {
      return text(&v, "__typename") == "User" && v.find("rest_id");
    };
    collect(written, isUser, users);
    // Counts users with a screen name, a name and a picture address. It can't exceed users.size(),
    // so when both equal the expected number, no user lacks a part.
    size_t whole = 0;
    for (auto* u : users) {
      auto* legacy = u->find("legacy");
      // rfind with position 0 matches only at the start, so this is a prefix test; a missing
      // "legacy" fails it through text()'s "".
      if (!text(legacy, "screen_name").empty() && !text(legacy, "name").empty() &&
          text(legacy, "profile_image_url_https").rfind("https://", 0) == 0)
        ++whole;
      // Written in the tables' shape only.
      EXPECT_FALSE(u->find("core") || u->find("avatar") || u->find("relationship_counts"));
    }
    EXPECT_EQ(users.size(), c.users);
    EXPECT_EQ(whole, c.users);
  }
}

TEST(TodayAnswers, LongTweetsKeepTheirEntities) {
  if (!haveFixtures()) GTEST_SKIP() << "no captured answers";
  struct Case {
    const char* file;
    const char* type;
    // Totals over the whole answer, not per tweet: the 10 long tweets of the search hold 3
    // mentions between them and no urls.
    size_t longTweets, mentions, urls;
  };
  const Case cases[] = {
      {"raw_search.json", "SearchTimelineResponse", 10, 3, 0},
      {"raw_user_tweets.json", "UserTweetsResponse", 3, 1, 4},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto written = readAndWritten(c.file, c.type);
    std::vector<const JsonValue*> results;
    // The pointer from find() serves as the bool, so this picks each object that has the key,
    // whatever its value.
    collect(
        written, [](const JsonValue& v) { return v.find("note_tweet_results"); }, results);
    size_t withEntities = 0, mentions = 0, urls = 0;
    for (auto* note : results) {
      auto* r = note->find("note_tweet_results");
      // Read from inside "result", written beside it.
      auto* set = r->find("entity_set");
      // Stops here when "result" is missing, because the next line dereferences it.
      ASSERT_TRUE(r->find("result"));
      EXPECT_FALSE(r->find("result")->find("entity_set"));
      // A note without a set is skipped, not failed on the spot; withEntities then falls short of
      // longTweets below.
      if (!set) continue;
      ++withEntities;
      mentions += length(set, "user_mentions");
      urls += length(set, "urls");
    }
    EXPECT_EQ(results.size(), c.longTweets);
    EXPECT_EQ(withEntities, c.longTweets);
    EXPECT_EQ(mentions, c.mentions);
    EXPECT_EQ(urls, c.urls);
  }
}

// A user in the tables' shape, today's shape, or any other.
std::string page(const std::vector<std::string>& users) {
  // Builds a follower page with one entry per string. Each string goes in unescaped as the
  // "result" of its entry, so it must be a complete JSON value. Entry ids count from "user-0".
  std::string entries;
  for (size_t i = 0; i < users.size(); ++i) {
    // A comma goes before each entry but the first, so an empty list gives an empty "entries"
    // array.
    entries += (i ? "," : "");
    entries += R"({"entryId":"user-)" + std::to_string(i) +
               R"(","sortIndex":"1","content":{"entryType":"TimelineTimelineItem",)"
               R"("__typename":"TimelineTimelineItem","itemContent":{"itemType":"TimelineUser",)"
               R"("__typename":"TimelineUser","userDisplayType":"User","user_results":{"result":)" +
               users[i] + "}}}}";
  }
  return R"({"data":{"user":{"result":{"__typename":"User","timeline":{"timeline":{)"
         R"("instructions":[{"type":"TimelineAddEntries","entries":[)" +
         entries + "]}]}}}}}}";
}

// The tables' shape: the profile parts are all inside "legacy".
const char kPartsUser[] =
    R"({"__typename":"User","id":"VXNlcjox","rest_id":"1","legacy":{"entities":{},)"
    R"("name":"One","screen_name":"one","profile_image_url_https":"https://img/1.jpg"}})";
// Today's shape, with no "legacy": name, picture, counts and the protected flag each come from an
// object of their own.
const char kTodayUser[] =
    R"({"__typename":"User","id":"VXNlcjoy","rest_id":"2","avatar":{"image_url":"https://img/2.jpg"},)"
    R"("core":{"created_at":"Sat Dec 14 04:35:55 +0000 2013","name":"Two","screen_name":"two"},)"
    R"("relationship_counts":{"followers":5,"following":6},"privacy":{"protected":true}})";
// Has no "rest_id" and no profile in either shape.
const char kUnavailable[] =
    R"({"__typename":"UserUnavailable","message":"User is suspended","reason":"Suspended"})";

// Gives the users in entry order. The casts are not checked on the way, so this fits pages made by
// page(), where each instruction adds entries and each entry is a user item.
std::vector<std::shared_ptr<const User>> usersOf(const FollowResponse& r) {
  std::vector<std::shared_ptr<const User>> out;
  for (auto& i : r.data()->user()->result()->timeline()->timeline()->instructions())
    for (auto& e : i->oneOf().as<TimelineAddEntries>()->entries())
      out.push_back(e->content()
                        ->oneOf()
                        .as<TimelineTimelineItem>()
                        ->itemContent()
                        ->oneOf()
                        .as<TimelineUser>()
                        ->userResults()
                        ->result());
  return out;
}

TEST(TodayAnswers, FollowerPageWithAnUnavailableUserReadsWhole) {
  auto text = page({kPartsUser, kUnavailable, kTodayUser});
  std::shared_ptr<const FollowResponse> r;
  // errorOf turns an exception into its message, which a failure then prints. The test must stop
  // here, since r would still be null when usersOf(*r) runs.
  ASSERT_EQ(errorOf([&] { r = FollowResponse::fromJson(text); }), "");
  auto users = usersOf(*r);
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0]->legacy()->screenName(), "one");
  EXPECT_EQ(users[1]->typename_(), TypeName::userUnavailable);
  // The absent "rest_id" reads as an empty string and does not fail the record.
  EXPECT_EQ(users[1]->restId(), "");
  EXPECT_EQ(users[2]->legacy()->screenName(), "two");
  EXPECT_EQ(users[2]->legacy()->name(), "Two");
  EXPECT_EQ(users[2]->legacy()->profileImageUrlHttps(), "https://img/2.jpg");
  // "followers" 5 arrives as followersCount, and "following" 6 as friendsCount on the next line.
  EXPECT_EQ(users[2]->legacy()->followersCount(), 5);
  EXPECT_EQ(users[2]->legacy()->friendsCount(), 6);
  EXPECT_TRUE(users[2]->legacy()->protected_());
  // What was read writes in the tables' shape and reads back equal.
  auto written = r->toJson();
  // "core" came in with the third user only; once written, its values must be in "legacy" alone.
  EXPECT_EQ(written.find("\"core\""), std::string::npos);
  EXPECT_EQ(*FollowResponse::fromJson(written), *r);
}

// A user the records cannot read (a kind not known here, a key of the wrong
// kind) costs its entry only.
TEST(TodayAnswers, AnUnreadableUserCostsItsEntryOnly) {
  const std::string gone = R"({"__typename":"UserGone","reason":"Suspended"})";
  // The kind is known here, but "name" is a number where a string belongs.
  const std::string badCore = R"({"__typename":"User","id":"i","rest_id":"3","core":{"name":7}})";
  for (auto& odd : {gone, badCore}) {
    SCOPED_TRACE(odd);
    std::shared_ptr<const FollowResponse> r;
    ASSERT_EQ(errorOf([&] {
                // The odd user stands between two good ones, so the test also shows that reading
                // goes on after it.
                r = FollowResponse::fromJson(page({kPartsUser, odd, kTodayUser}));
              }),
              "");
    auto users = usersOf(*r);
    // Three entries go in and two come out: the odd one is left out, with no empty place kept for
    // it.
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0]->legacy()->screenName(), "one");
    EXPECT_EQ(users[1]->legacy()->screenName(), "two");
  }
}

TEST(TodayAnswers, TheTablesKeysWinOverTodays) {
  // "legacy" holds the name; today's "core" adds only what "legacy" lacks.
  auto user = User::fromJson(
      R"({"__typename":"User","id":"i","rest_id":"1","core":{"name":"Today","screen_name":"today"},)"
      R"("legacy":{"entities":{},"name":"Legacy","followers_count":3},)"
      R"("relationship_counts":{"followers":9,"following":4}})");
  EXPECT_EQ(user->legacy()->name(), "Legacy");
  EXPECT_EQ(user->legacy()->screenName(), "today");
  // Decided key by key: "followers_count" 3 stands against today's 9, while "legacy" has no
  // friends count and so takes the 4 from "following".
  EXPECT_EQ(user->legacy()->followersCount(), 3);
  EXPECT_EQ(user->legacy()->friendsCount(), 4);
  // Neither shape, or a today's key that is null or holds no object: the
  // profile is the presets', as before.
  for (auto* text : {R"({"__typename":"User","id":"i","rest_id":"1"})",
                     R"({"__typename":"User","id":"i","rest_id":"1","core":"gone","avatar":null,)"
                     R"("privacy":{"protected":null}})"}) {
    SCOPED_TRACE(text);
    // A "legacy" read from an empty object holds nothing but presets, which makes it the measure
    // for both texts.
    EXPECT_EQ(*User::fromJson(text)->legacy(), *UserLegacy::fromJson("{}"));
  }

  auto both = UserTweetsResult::fromJson(
      R"({"__typename":"User","timeline":{"timeline":{"instructions":[{"type":"TimelineClearCache"}]}},)"
      R"("timeline_v2":{"timeline":{"instructions":[]}}})");
  // "timeline" offers one instruction and "timeline_v2" none. The empty list shows that the
  // tables' key wins even when it holds nothing, and that the two are not merged.
  EXPECT_TRUE(both->timelineV2()->timeline()->instructions().empty());
  auto note = NoteTweetNoteTweetResults::fromJson(
      R"({"entity_set":{"urls":[]},"result":{"id":"n","text":"t","entity_set":{"hashtags":[]}}})");
  ASSERT_TRUE(note->entitySet());
  // Equal to the outer set alone: the "hashtags" of the inner one must not be mixed in.
  EXPECT_EQ(*note->entitySet(), *Entities::fromJson(R"({"urls":[]})"));
}

}  // namespace
