#include "ketrion/model/initial_state.h"
#include "ketrion/util/console.h"

#include <gtest/gtest.h>

using namespace ketrion;

namespace {

const std::string kNonce(48, 'a');

std::string page(const std::string& script, const std::string& before = "") {
  return "<html>" + before + R"(<script type="text/javascript" charset="utf-8" nonce=")" + kNonce +
         "\">" + script + "</script></html>";
}

std::string state(const std::string& users, const std::string& session) {
  return R"(window.__INITIAL_STATE__={"entities":{"users":{"entities":)" + users + "}}" + session +
         R"(};window.__META_DATA__={"env":"prod"};)";
}

const std::string kUsers =
    R"({"2":{"id_str":"2","screen_name":"first","entities":{}},"1":{"id_str":"1"}})";
const std::string kSession =
    R"(,"session":{"communitiesActions":{"create":false},"country":"US","guestId":"g","hasCommunityMemberships":false,)"
    R"("isActiveCreator":false,"isRestrictedSession":false,"isSuperFollowSubscriber":false,"language":"en",)"
    R"("superFollowersCount":0,"superFollowsApplicationStatus":"NotStarted",)"
    R"("userFeatures":{"mediatool_studio_library":false},"user_id":"2"})";

struct Captured {
  std::vector<std::string> lines;
  console::Sink old = console::setSink([this](std::string_view l) { lines.emplace_back(l); });
  ~Captured() { console::setSink(old); }
};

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
  std::string big = state(kUsers, R"(,"padding":")" + filler + "\"" + kSession);
  std::string other = R"(<script type="text/javascript" charset="utf-8" nonce=")" +
                      std::string(48, 'b') +
                      "\">window.__INITIAL_STATE__={};window.__META_DATA__={};</script>";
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
  EXPECT_ANY_THROW(parseInitialState("<html>no script</html>"));
  EXPECT_ANY_THROW(parseInitialState(page("\n" + state(kUsers, kSession))));
  EXPECT_ANY_THROW(parseInitialState(page("window.__INITIAL_STATE__={;window.__META_DATA__={};")));
  EXPECT_ANY_THROW(
      parseInitialState(page("window.__INITIAL_STATE__=[1];window.__META_DATA__={};")));
  EXPECT_ANY_THROW(
      parseInitialState(page("window.__INITIAL_STATE__={};window.__META_DATA__={}; ")));
}

}  // namespace
