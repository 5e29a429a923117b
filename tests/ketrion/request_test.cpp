/*
 * Checks the steps that shape a request before it is sent, with plain values and no server. Cookie
 * text yields the session values and, together with the security list, the edits to the auth
 * headers; cookies can also be read from a page's inline script. On the other side, stored
 * variables are merged with the caller's and written as JSON, and pairs are encoded into queries
 * and paths. Most results are compared as exact text, so order is part of what is tested.
 */
#include "ketrion/api/request_shapes.h"
#include "ketrion/auth/cookies.h"
#include "ketrion/auth/security.h"
#include "ketrion/util/errors.h"
#include "ketrion_generated/runtime/json_parse.h"

#include <gtest/gtest.h>

using namespace ketrion;
namespace kg = ketrion_generated;

namespace {

TEST(CookieString, Table) {
  // The rows fix the rules of the parser. Of two ct0 values the last wins, so "ct0=1; ct0=2" gives
  // 2. A second equals sign in ct0 fails the session, and a semicolon without a space after it
  // does not start a new cookie. Both auth_token and ct0 must be found.
  struct Case {
    const char* text;
    const char* auth;  // nullptr: fails
    const char* ct0;
  } cases[] = {
      {"ct0=abc; auth_token=tok; other=1", "tok", "abc"},
      {"auth_token=a; ct0=1; ct0=2", "a", "2"},
      {"auth_token=tok", nullptr, nullptr},
      {"nothing=here", nullptr, nullptr},
      {"auth_token=tok; ct0=a=b", nullptr, nullptr},
      {"auth_token=tok;ct0=x", nullptr, nullptr},
  };
  for (auto& c : cases) {
    if (!c.auth) {
      EXPECT_THROW(sessionCookies(c.text), NullValueError) << c.text;
      continue;
    }
    auto s = sessionCookies(c.text);
    EXPECT_EQ(s.authToken, c.auth) << c.text;
    EXPECT_EQ(s.ct0, c.ct0) << c.text;
  }
  // A line break would reach the headers as a header of its own.
  for (const char* text : {"ct0=X\nX-Injected: yes; auth_token=Y", "ct0=X; auth_token=Y\r\nZ: 1",
                           "ct0=X\x7f; auth_token=Y"})
    EXPECT_THROW(sessionCookies(text), std::invalid_argument) << text;
  // Neither cookie is there, and the error names auth_token.
  try {
    sessionCookies("x=1");
    FAIL();
  } catch (const NullValueError& e) {
    EXPECT_NE(std::string(e.what()).find("auth_token"), std::string::npos);
  }
}

TEST(CookieString, RandomCt0) {
  auto a = randomCt0();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Two calls must differ, which would catch a constant or a generator seeded the same way each
  // time.
  EXPECT_NE(a, randomCt0());
}

// A nonce of 48 characters is accepted by the scanner, while the word "short" in the cases below
// is not.
const std::string kNonce(48, 'N');

TEST(InlineCookies, ScriptAssignmentsSkipKnownNames) {
  std::string html =
      "<html><script nonce=\"" + kNonce +
      "\">document.cookie=\"gt=123; Max-Age=9000; Domain=.x.com; Path=/; Secure\";"
      "document.cookie=\"k=a=b; Path=/\";document.cookie=\"ct0=zzz\";</script></html>";
  auto got = inlineScriptCookies(html, {"ct0"});
  // Attributes such as Max-Age are cut off, ct0 is skipped because the caller listed it, and each
  // pair is split at its first equals sign, so k keeps the value a=b.
  EXPECT_EQ(got, (CookiePairs{{"gt", "123"}, {"k", "a=b"}}));
  // Without a well-formed script the call throws; it does not return an empty list.
  EXPECT_THROW(inlineScriptCookies("<script nonce=\"short\">document.cookie=\"a=b\";</script>", {}),
               std::runtime_error);
}

// The script is found by a plain scan: the first well-formed one, ended by
// the first `";</script>` on its line, however long or however many.
TEST(InlineCookies, ScannerFindsTheFirstWellFormedScript) {
  const std::string open = "<script nonce=\"" + kNonce + "\">";
  std::string many;
  // Thirty assignments, c0 to c29, used once with a proper end and once without.
  for (int i = 0; i < 30; ++i) many += "document.cookie=\"c" + std::to_string(i) + "=v\";";
  struct Case {
    const char* name;
    std::string html;
    CookiePairs expected;
  };
  const std::vector<Case> cases = {
      {"a short nonce is passed over for the next script",
       "<script nonce=\"short\">document.cookie=\"a=1\";</script>" + open +
           "document.cookie=\"b=2\";</script>",
       {{"b", "2"}}},
      {"a script broken by a line is passed over",
       open + "document.cookie=\"a=1\n\";</script>\n" + open + "document.cookie=\"b=2\";</script>",
       {{"b", "2"}}},
      {"a line separator breaks a script as a line feed does",
       open + "document.cookie=\"a=1\xE2\x80\xA8\";</script>" + open +
           "document.cookie=\"b=2\";</script>",
       {{"b", "2"}}},
      {"the first end on the line ends it; a closing tag inside a value drops out",
       open + "document.cookie=\"a=x</script>y\";</script>document.cookie=\"z=9\";</script>",
       {{"a", "xy"}}},
      {"a value of a million characters",
       open + "document.cookie=\"big=" + std::string(1000000, 'v') + "\";</script>",
       {{"big", std::string(1000000, 'v')}}},
      {"thirty assignments and text before the end", open + many + "if(x){}\";</script>",
       [] {
         CookiePairs all;
         for (int i = 0; i < 29; ++i) all.emplace_back("c" + std::to_string(i), "v");
         // The last assignment runs to the end of the script, so c29 keeps the quote and the text
         // after it. The semicolon in there has no space behind it and does not cut the value,
         // unlike the one before Max-Age in the test above.
         all.emplace_back("c29", "v\";if(x){}");
         return all;
       }()},
  };
  for (const auto& c : cases) EXPECT_EQ(inlineScriptCookies(c.html, {}), c.expected) << c.name;
  // A script that opens correctly but has no end is an error too, even with 100000 characters to
  // scan.
  EXPECT_THROW(inlineScriptCookies(open + many + std::string(100000, 'x'), {}), std::runtime_error);
}

TEST(Security, ListAndInterceptorEdits) {
  auto list = securityList();
  ASSERT_EQ(list.size(), 9u);
  EXPECT_EQ(list.back().at("name"), "BearerAuth");
  // Only three schemes get a key, and a scheme without one produces no edit. The edits follow the
  // order of the list, not the order in which the keys are written here.
  KeyTable keys{{"UserAgent", "UA"}, {"ClientLanguage", "en"}, {"ActiveUser", "yes"}};
  auto edits = apiKeyEdits(list, keys);
  ASSERT_EQ(edits.size(), 3u);
  EXPECT_EQ(edits[0].name, "x-twitter-client-language");
  EXPECT_EQ(edits[1].name, "x-twitter-active-user");
  EXPECT_EQ(edits[2].name, "user-agent");
  // The bearer token has a function of its own, which adds the word Bearer before the value.
  auto bearer = bearerEdits(list, {{"BearerAuth", "T"}});
  ASSERT_EQ(bearer.size(), 1u);
  EXPECT_EQ(bearer[0].value, "Bearer T");

  // A list made by hand, to show that an entry may also send its key in the query instead of a
  // header.
  SecurityList queryEntry{
      {{"type", "apiKey"}, {"name", "K"}, {"keyName", "k"}, {"where", "query"}}};
  EXPECT_EQ(apiKeyEdits(queryEntry, {{"K", "v"}})[0].where, AuthEdit::Where::Query);
}

TEST(Security, HeaderAuthFromCookies) {
  auto list = securityList();
  auto names = [](const std::vector<AuthEdit>& e) {
    std::vector<std::string> out;
    for (auto& x : e) out.push_back(x.name + "=" + x.value);
    return out;
  };
  EXPECT_EQ(names(headerAuthEdits(list, std::string("ct0=c; gt=g"))),
            (std::vector<std::string>{"x-csrf-token=c", "x-guest-token=g"}));
  // Here ct0=c=d gives c: the value is cut at the second equals sign, whereas sessionCookies
  // rejects such text and the inline scripts keep it whole. The value of auth_token is not sent as
  // a header; its presence only adds the fixed session type.
  EXPECT_EQ(names(headerAuthEdits(list, std::string("auth_token=t; ct0=c=d"))),
            (std::vector<std::string>{"x-csrf-token=c", "x-twitter-auth-type=OAuth2Session"}));
  // Without a cookie text, or with an empty list, there is nothing to add and no error.
  EXPECT_TRUE(headerAuthEdits(list, std::nullopt).empty());
  EXPECT_TRUE(headerAuthEdits({}, std::string("ct0=c")).empty());
}

TEST(RequestShapes, QueryEncoding) {
  // A space becomes a plus, a slash becomes %2F and é becomes its two UTF-8 bytes, %C3%A9. The
  // characters ~._- stay as they are.
  EXPECT_EQ(encodeQuery({{"variables", R"({"a": 1, "b": "x y/é"})"}, {"features", "~._-"}}),
            "variables=%7B%22a%22%3A+1%2C+%22b%22%3A+%22x+y%2F%C3%A9%22%7D&features=~._-");
}

TEST(RequestShapes, VariablesMergeKeepsOrder) {
  auto stored = kg::parseJson(R"({"rawQuery":"q","count":20,"product":"Top"})");
  // Overriding product keeps it in third place, and cursor, which is new, is added at the end.
  auto merged =
      mergeVariables(&stored, {{"rawQuery", "mine"}, {"product", "Latest"}, {"cursor", ""}});
  EXPECT_EQ(merged.toJson(), R"({"rawQuery":"mine","count":20,"product":"Latest","cursor":""})");
  // The merge works on a copy. The stored object has to stay as it was, because later calls start
  // from it again.
  EXPECT_EQ(stored.toJson(), R"({"rawQuery":"q","count":20,"product":"Top"})");
  // A null value is written as null; it does not remove or skip the key.
  auto withNull = mergeVariables(&stored, {{"cursor", nullptr}});
  EXPECT_EQ(withNull.toJson(), R"({"rawQuery":"q","count":20,"product":"Top","cursor":null})");
  auto notObject = kg::parseJson("[1]");
  EXPECT_THROW(mergeVariables(&notObject, {}), TypeError);
  // The stored variables come in as a pointer, so an operation without any can pass null, and that
  // is the same type error as a value that is not an object.
  EXPECT_THROW(mergeVariables(nullptr, {}), TypeError);
}

TEST(RequestShapes, CreateTweetVariables) {
  // An empty link, an empty reply id and an empty media list leave out their keys altogether; none
  // is sent as an empty value.
  EXPECT_EQ(createTweetVariables("", "", {}, "hi").toJson(),
            R"({"tweet_text":"hi","semantic_annotation_ids":[],"dark_request":false})");
  EXPECT_EQ(
      createTweetVariables("https://a/b", "42", {"1", "2"}, "hi").toJson(),
      R"({"tweet_text":"hi","attachment_url":"https://a/b","semantic_annotation_ids":[],"dark_request":false,)"
      R"("reply":{"in_reply_to_tweet_id":"42","exclude_reply_user_ids":[]},)"
      R"("media":{"media_entities":[{"media_id":"1","tagged_users":[]},{"media_id":"2","tagged_users":[]}],)"
      R"("possibly_sensitive":false}})");
}

TEST(RequestShapes, RestFormsAndQueries) {
  EXPECT_EQ(encodeQuery(friendshipsForm("12")),
            "include_blocked_by=1&include_blocking=1&include_can_dm=1&include_can_media_tag=1&"
            "include_ext_has_nft_avatar=1&include_ext_is_blue_verified=1&include_ext_profile_image_"
            "shape=1&"
            "include_ext_verified_type=1&include_followed_by=1&include_mute_edge=1&"
            "include_profile_interstitial_type=1&include_want_retweets=1&skip_status=1&user_id=12");
  auto m = mentionsQuery();
  auto g = guideQuery();
  EXPECT_EQ(m.size(), 32u);
  EXPECT_EQ(g.size(), 35u);
  // Counted from zero, count is at 29, cursor at 30 and ext last at 31, which makes the 32 pairs.
  // The guide query has no cursor and goes on with requestContext and candidate_source.
  EXPECT_EQ(m[30], (std::pair<std::string, std::string>{"cursor", ""}));
  EXPECT_EQ(g[30].first, "requestContext");
  EXPECT_EQ(g[31].first, "candidate_source");
  for (auto& p : g) EXPECT_NE(p.first, "cursor");
  EXPECT_EQ(m.back().first, "ext");
  EXPECT_EQ(m[29], (std::pair<std::string, std::string>{"count", "20"}));
}

TEST(RequestShapes, UploadPaths) {
  // The slash of the media type stays as it is in this path, while encodeQuery would write it as
  // %2F.
  EXPECT_EQ(uploadInitPath(1234, "image/png", "TWEET_IMAGE"),
            "/i/media/upload.json?command=INIT&total_bytes=1234&media_type=image/"
            "png&media_category=TWEET_IMAGE");
  EXPECT_EQ(uploadAppendPath("99", 2),
            "/i/media/upload.json?command=APPEND&media_id=99&segment_index=2");
  EXPECT_EQ(uploadFinalizePath("99"),
            "/i/media/upload.json?command=FINALIZE&media_id=99&allow_async=true");
  // The size is in characters: 27 for the name withArticleRichContentState, 2 quotes, 2 braces, a
  // colon with its space, and 5 for false.
  EXPECT_EQ(kSearchFieldToggles.size(), 38u);
}

}  // namespace
