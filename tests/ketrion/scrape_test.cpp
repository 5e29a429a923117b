/*
 * Checks what parseInitialState takes out of an HTML page. state() writes the two window
 * assignments around the given users and session, page() puts that text into a script tag with a
 * fixed nonce, and the tests read the result or expect a certain error type. A missing user or
 * session leaves its getter empty, while a page without a readable state throws.
 */
#include "captured_log.h"
#include "ketrion/model/initial_state.h"
#include "ketrion/util/errors.h"
#include "throws.h"

#include <gtest/gtest.h>

using namespace ketrion;

namespace {

const std::string kNonce(48, 'a');

std::string page(const std::string& script, const std::string& before = "") {
  return "<html>" + before + R"(<script type="text/javascript" charset="utf-8" nonce=")" + kNonce +
         "\">" + script + "</script></html>";
}

// `session` lands inside the outer object right after "entities", so it is either empty or starts
// with its own comma, as kSession does.
std::string state(const std::string& users, const std::string& session) {
  return R"(window.__INITIAL_STATE__={"entities":{"users":{"entities":)" + users + "}}" + session +
         R"(};window.__META_DATA__={"env":"prod"};)";
}

// User "2" stands before "1", so a reader that sorted the keys would give "1" and fail the first
// test.
const std::string kUsers =
    R"({"2":{"id_str":"2","screen_name":"first","entities":{}},"1":{"id_str":"1"}})";
const std::string kSession =
    R"(,"session":{"communitiesActions":{"create":false},"country":"US","guestId":"g","hasCommunityMemberships":false,)"
    R"("isActiveCreator":false,"isRestrictedSession":false,"isSuperFollowSubscriber":false,"language":"en",)"
    R"("superFollowersCount":0,"superFollowsApplicationStatus":"NotStarted",)"
    R"("userFeatures":{"mediatool_studio_library":false},"user_id":"2"})";

using Captured = plovix_test::CapturedLog;

TEST(Scrape, FirstUserAndSession) {
  auto r = parseInitialState(page(state(kUsers, kSession)));
  ASSERT_TRUE(r->user());
  EXPECT_EQ(r->user()->idStr(), "2");
  ASSERT_TRUE(r->session());
  EXPECT_EQ(r->session()->userId(), "2");
  EXPECT_EQ(r->raw()->metaData().toJson(), R"({"env":"prod"})");
}

TEST(Scrape, SeveralMegabytesAndFirstScriptWins) {
  std::string filler(4 << 20, 'x');
  // The padding comes before the session, so the session is reached only after reading past 4 <<
  // 20 = 4194304 characters.
  std::string big = state(kUsers, R"(,"padding":")" + filler + "\"" + kSession);
  std::string other = R"(<script type="text/javascript" charset="utf-8" nonce=")" +
                      std::string(48, 'b') +
                      "\">window.__INITIAL_STATE__={};window.__META_DATA__={};</script>";
  // The second script has the same tag form but holds empty objects; reading it instead would give
  // neither user nor session.
  auto html = page(big) + other;
  auto r = parseInitialState(html);
  ASSERT_TRUE(r->user());
  ASSERT_TRUE(r->session());
}

TEST(Scrape, MissingSessionPrintsAndStaysAbsent) {
  Captured out;
  auto r = parseInitialState(page(state(kUsers, "")));
  EXPECT_TRUE(r->user());
  EXPECT_FALSE(r->session());
  EXPECT_EQ(out.lines.size(), 1u);
  auto noUsers = parseInitialState(page(state("{}", kSession)));
  EXPECT_FALSE(noUsers->user());
  EXPECT_TRUE(noUsers->session());
}

TEST(Scrape, Failures) {
  const std::string noScript = "<html>no script</html>";
  // A line break before the first assignment, or a space after the last semicolon, is enough for
  // the script to be refused.
  const std::string notTwoAssignments[] = {
      page("\n" + state(kUsers, kSession)),
      page("window.__INITIAL_STATE__={};window.__META_DATA__={}; ")};
  EXPECT_TRUE(ketrion_test::throwsWith<NullValueError>([&] { parseInitialState(noScript); },
                                                       "the page holds no initial-state script"));
  for (auto& html : notTwoAssignments) {
    EXPECT_TRUE(ketrion_test::throwsWith<NullValueError>(
        [&] { parseInitialState(html); }, "the state script is not the two assignments"));
  }
  EXPECT_TRUE(ketrion_test::throwsWith<kg::FormatError>(
      [] { parseInitialState(page("window.__INITIAL_STATE__={;window.__META_DATA__={};")); }));
  EXPECT_TRUE(ketrion_test::throwsWith<TypeError>(
      [] { parseInitialState(page("window.__INITIAL_STATE__=[1];window.__META_DATA__={};")); },
      "the initial state is not a JSON object"));
}

}  // namespace
