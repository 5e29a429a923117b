// Renders of the user page, a followers list and the lists page in the light
// and dark themes and right to left (Arabic), written to renders/ for a look.

#include <QLayout>
// clang-format off
#include "../../qel/widget_support.h"
// clang-format on
#include "../../ketrion/timeline_json.h"
#include "plovix/components/followers/followers_page.h"
#include "plovix/components/list/widgets/list_show_page.h"
#include "plovix/components/pagination/paginated_users_page.h"
#include "plovix/components/user/widgets/user_page.h"
#include "qel/l10n/l10n.h"
#include "qel/widgets/lazy_list.h"
#include "users_fixture.h"

namespace plovix_test {
namespace {

struct Renders : UsersFixture {
  void SetUp() override {
    UsersFixture::SetUp();
    // A skip or a fatal failure in the base SetUp() only returns from that function, so it has to
    // be checked before going on with captured answers that may not be there.
    if (IsSkipped() || HasFatalFailure()) return;
    // The user page's first tab takes its tweets from this answer; the test waits for rows in it
    // before it renders.
    if (const auto tweets = readFixture("raw_user_tweets.json"))
      answers["UserTweets"][""] = ownPictures(*tweets);
    answers["UserByScreenName"][""] = user;
    answers["Followers"][""] = followers;
    using namespace ketrion_test;
    // A module of three lists.
    const std::string module =
        R"({"__typename":"TimelineTimelineModule","entryType":"TimelineTimelineModule",)"
        R"("displayType":"Vertical","clientEventInfo":{},"items":[)" +
        std::string(R"({"entryId":"m-0","item":)") +
        R"({"itemContent":{"__typename":"TimelineTwitterList","itemType":"TimelineTwitterList",)"
        R"("displayType":"List","list":{"id_str":"1","name":"Space and science",)"
        R"("description":"Launches, telescopes and the night sky","mode":"Public","pinning":true}}}},)"
        R"({"entryId":"m-1","item":{"itemContent":{"__typename":"TimelineTwitterList",)"
        R"("itemType":"TimelineTwitterList","displayType":"List","list":{"id_str":"2",)"
        R"("name":"Friends","description":"","mode":"Private","pinning":false}}}},)"
        R"({"entryId":"m-2","item":{"itemContent":{"__typename":"TimelineTwitterList",)"
        R"("itemType":"TimelineTwitterList","displayType":"List","list":{"id_str":"3",)"
        R"("name":"Local news","description":"What happens around town","mode":"Public",)"
        R"("pinning":false}}}}]})";
    answers["ListsManagementPageTimeline"][""] =
        R"({"data":{"viewer":{"list_management_timeline":{"timeline":)" +
        ketrion_test::timeline({addEntries({entry("owned-lists", module)})}) + "}}}}";
    // The lists page ends in an error when this request fails, so it is answered even though it
    // adds no list.
    answers["CombinedLists"][""] =
        R"({"data":{"user":{"result":{"timeline":{"timeline":{"instructions":[]}}}}}})";
  }
  void TearDown() override {
    // The right-to-left variant loads Arabic outside the fixture's own members, so it is undone
    // here and doesn't reach the tests that run next.
    qel::resetLocalisationForTesting();
    UsersFixture::TearDown();
  }
};

TEST_F(Renders, UserPageFollowersAndListsLightDarkAndRightToLeft) {
  struct Variant {
    const char* name;
    qel::VelkoThemeData theme;
    Qt::LayoutDirection direction;
  };
  // The right-to-left variant has to stay last: its Arabic texts are loaded inside the loop and
  // only reset in TearDown(), so a variant after it would be rendered in Arabic too.
  const Variant variants[] = {{"light", qel::test::freshSky(), Qt::LeftToRight},
                              {"dark", qel::test::darkOcean(), Qt::LeftToRight},
                              {"rtl", qel::test::freshSky(), Qt::RightToLeft}};
  int n = 0;
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    // Loaded before this round's pages are made, so that they take their texts in Arabic from the
    // start.
    if (v.direction == Qt::RightToLeft)
      qel::S::load(qel::Locale{QStringLiteral("ar"), std::nullopt, std::nullopt});
    qel::setTheme(host.get(), qel::test::themeFor(v.theme));
    host->setLayoutDirection(v.direction);
    // Gives each round its own screen name and ids ("XDevelopers0" and "0", then "XDevelopers1"
    // and "1"), so no page picks up what an earlier round loaded. The answers are stored by
    // operation and serve them all.
    const QString key = QString::number(n++);

    auto* page = shown(new plovix::UserPage(*container, QStringLiteral("XDevelopers") + key));
    waitFor([&] { return page->content() != nullptr; });
    // The content is there before its timeline has rows; without this wait the picture could show
    // an empty tab.
    waitFor([&] {
      auto* list = page->content()->findChild<qel::LazyList*>();
      return list && list->itemCount() > 0;
    });
    settle();
    render(*host, QStringLiteral("user_page_") + v.name);

    auto* followersView = shown(plovix::followersPage(*container, key));
    waitFor([&] { return !followersView->rows().isEmpty(); });
    settle();
    render(*host, QStringLiteral("followers_") + v.name);

    auto* lists = shown(new plovix::ListShowPage(*container, key));
    // The module holds three lists, so the card at index 2 is the last one to wait for.
    waitFor([&] { return lists->card(2) != nullptr; });
    settle();
    render(*host, QStringLiteral("lists_") + v.name);
  }
}

}  // namespace
}  // namespace plovix_test
