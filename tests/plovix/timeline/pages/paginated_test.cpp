// Paged user lists against the fake service: followers and list members
// with their cursors, the end of a list, the paging lock, a failed page
// with retry, late pages, and the page that shows them.

#include "ketrion/ketrion.h"
#include "plovix/components/pagination/paginated_users_page.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/segments.h"
#include "service_fixture.h"

#include <QScrollArea>

namespace plovix_test {
namespace {

using plovix::PaginatedUsersState;
using PKind = PaginatedUsersState::Kind;

// Builds a timeline with one entry per id. An empty bottom leaves the cursor entry out, so the
// answer itself offers no further page.
std::string userEntries(const std::vector<std::string>& ids, const std::string& bottom) {
  std::vector<std::string> entries;
  for (const auto& id : ids)
    entries.push_back(ketrion_test::entry(
        "user-" + id,
        ketrion_test::itemContent(
            R"({"__typename":"TimelineUser","itemType":"TimelineUser","userDisplayType":"User",)"
            R"("user_results":{"result":)" +
            QJsonDocument(userJson(QString::fromStdString(id), "user" + QString::fromStdString(id)))
                .toJson(QJsonDocument::Compact)
                .toStdString() +
            "}}")));
  if (!bottom.empty())
    entries.push_back(
        ketrion_test::entry("cursor-bottom", ketrion_test::cursorEntryContent("Bottom", bottom)));
  return timelineOf(ketrion_test::join(entries));
}
// Followers lie under the user's result and list members under the list; both wrap the same
// entries, which is why one test can run over the two lists.
std::string followersBody(const std::vector<std::string>& ids, const std::string& bottom) {
  return R"({"data":{"user":{"result":{"__typename":"User","timeline":{"timeline":)" +
         userEntries(ids, bottom) + "}}}}}";
}
std::string membersBody(const std::vector<std::string>& ids, const std::string& bottom) {
  return R"({"data":{"list":{"members_timeline":{"timeline":)" + userEntries(ids, bottom) + "}}}}";
}

// A list of users as the followers and list-members pages build theirs.
using UsersCall = std::function<ketrion::api::UserPage(const ketrion::KetrionClient&,
                                                       std::optional<std::string>)>;
// Supplies only the request for one page; states, cursor handling and the paging lock come from
// the base class.
class Users : public plovix::PaginatedUsersNotifier {
 public:
  Users(platform::state::Ref ref, UsersCall call)
      : PaginatedUsersNotifier(std::move(ref)), call_(std::move(call)) {}

 protected:
  QCoro::Task<plovix::UsersPage> request(std::optional<QString> cursor) override {
    auto pending = ref().readFuture(plovix::twitterApiV3ProviderSync);
    // The call gets the client by reference, so this local copy in the coroutine frame keeps it
    // alive until the page has been awaited.
    const ketrion::KetrionClient client = co_await pending;
    // No cursor stays no cursor, which asks for the first page.
    auto page = call_(client, cursor ? std::optional(cursor->toStdString()) : std::nullopt);
    co_return co_await page;
  }

 private:
  UsersCall call_;
};

// The first load starts while the notifier is being created, so whoever reads or listens to the
// provider first sets off the request.
platform::state::StateNotifierProvider<Users> usersProvider(const QString& name, UsersCall call) {
  return platform::state::StateNotifierProvider<Users>(
      [call](const platform::state::Ref& ref) {
        auto n = std::make_shared<Users>(ref, call);
        n->loadInitial();
        return n;
      },
      {name, true});
}

const auto followersProvider = usersProvider(
    "FollowersProvider", [](const ketrion::KetrionClient& c, std::optional<std::string> cursor) {
      return c.getUserListApi().getFollowers("42", std::move(cursor));
    });
const auto membersProvider = usersProvider(
    "ListMembersProvider", [](const ketrion::KetrionClient& c, std::optional<std::string> cursor) {
      return c.getUserListApi().getListMembers("77", std::move(cursor));
    });

// Describes each list by its operation name, its answer builder and a way to open it, so that a
// test can put both through the same steps.
struct Paged : ServiceFixture {
  struct Kind2 {
    std::string operation;
    std::function<std::string(const std::vector<std::string>&, const std::string&)> body;
    std::function<std::shared_ptr<plovix::PaginatedUsersNotifier>()> open;
  };
  // Tests also pick by position: 0 is the followers, 1 the list members.
  std::vector<Kind2> lists() {
    return {
        {"Followers", followersBody,
         [this] {
           // Stored in the fixture, the subscription lasts beyond this call; opening another list
           // replaces it.
           hold = container->listen(followersProvider, [](const auto&) {});
           return std::shared_ptr<plovix::PaginatedUsersNotifier>(
               container->read(followersProvider.notifier()));
         }},
        {"ListMembers", membersBody,
         [this] {
           hold = container->listen(membersProvider, [](const auto&) {});
           return std::shared_ptr<plovix::PaginatedUsersNotifier>(
               container->read(membersProvider.notifier()));
         }},
    };
  }
  // Waits until no load is running. Data, no data and error all count as settled, while initial
  // counts as busy because the first answer is still to come. If a loadMore was dropped, this
  // returns at once.
  static void settled(const plovix::PaginatedUsersNotifier& n) {
    waitFor([&] {
      return !n.state().is(PKind::loading) && !n.state().is(PKind::loadingMore) &&
             !n.state().is(PKind::initial);
    });
  }
  // A state without data gives an empty vector, the same as an empty list, so tests that must tell
  // them apart check the kind too.
  static std::vector<QString> ids(const PaginatedUsersState& s) {
    std::vector<QString> out;
    if (s.data())
      for (const auto& u : *s.data()) out.push_back(u.id());
    return out;
  }
};

TEST_F(Paged, FollowersAndListMembersPageByCursorUntilAnEmptyPage) {
  for (const auto& list : lists()) {
    SCOPED_TRACE(list.operation);
    answers[list.operation][""] = list.body({"1", "2"}, "c1");
    answers[list.operation]["c1"] = list.body({"3"}, "c2");
    // No users: the list keeps its users and ends, though a cursor came.
    answers[list.operation]["c2"] = list.body({}, "c3");
    auto n = list.open();
    settled(*n);
    ASSERT_TRUE(n->state().is(PKind::data));
    EXPECT_EQ(ids(n->state()), (std::vector<QString>{"1", "2"}));
    EXPECT_EQ(n->state().cursor(), "c1");
    EXPECT_EQ(variablesOf(sent(list.operation)[0]).find("count")->toJson(), "200");

    n->loadMore();
    n->loadMore();  // within the second: dropped
    settled(*n);
    // The first page and one further page: the second loadMore sent nothing.
    EXPECT_EQ(sent(list.operation).size(), 2u);
    EXPECT_EQ(cursorOf(sent(list.operation)[1]), "c1");
    EXPECT_EQ(ids(n->state()), (std::vector<QString>{"1", "2", "3"}));
    // The lock reads the test clock, so one second is stepped over without waiting.
    clock.advance(std::chrono::seconds(1));
    n->loadMore();
    settled(*n);
    EXPECT_EQ(cursorOf(sent(list.operation)[2]), "c2");
    EXPECT_EQ(ids(n->state()), (std::vector<QString>{"1", "2", "3"}));
    // The cursor "c3" that came with the empty page is not kept, which is what ends the list.
    EXPECT_EQ(n->state().cursor(), "");
    EXPECT_FALSE(n->state().canLoadMore());
    clock.advance(std::chrono::seconds(1));
    n->loadMore();
    // The lock has run out by now, so the count stays at 3 because of the ended list alone.
    EXPECT_EQ(sent(list.operation).size(), 3u);
  }
}

TEST_F(Paged, AnEmptyFirstPageIsNoDataAndAFailedFirstPageAnErrorWithRetry) {
  // Without users the cursor "c1" does not matter: the state is no data, not an empty list with
  // more to come.
  answers["Followers"][""] = followersBody({}, "c1");
  auto n = lists()[0].open();
  settled(*n);
  EXPECT_TRUE(n->state().is(PKind::noData));

  answers["Followers"][""] = followersBody({"1"}, "0");
  n->loadInitial();
  settled(*n);
  EXPECT_FALSE(n->state().canLoadMore());  // "0" ends paging

  // With its answer taken away the request fails. The user from the load before must not remain,
  // because a first load starts the list over.
  answers["Followers"].erase("");
  n->loadInitial();
  settled(*n);
  EXPECT_TRUE(n->state().is(PKind::error));
  EXPECT_FALSE(n->state().data());
  EXPECT_EQ(navigator->snackBars.size(), 1u);
  answers["Followers"][""] = followersBody({"1"}, "");
  n->loadInitial();
  settled(*n);
  EXPECT_EQ(ids(n->state()), std::vector<QString>{"1"});
}

// A further page that fails keeps the users read so far on the page, with
// the error and "retry" below them; the retry asks for that same page.
TEST_F(Paged, AFailedFurtherPageKeepsTheUsersAndItsRetryAsksTheSameCursor) {
  for (const auto& list : lists()) {
    SCOPED_TRACE(list.operation);
    answers[list.operation][""] = list.body({"1", "2"}, "c1");  // "c1" is not answered yet
    // The short list shown may ask for its next page itself.
    const size_t before = navigator->snackBars.size();
    auto n = list.open();
    // Has to be the provider that open has read, so that the page and n share one notifier.
    const auto& provider = list.operation == "Followers" ? followersProvider : membersProvider;
    auto* page = plovix::PaginatedUsersPage::of(*container, provider, {"users", "none", "failed"});
    // The page has no parent widget, so owner deletes it at the end of each pass, before the next
    // list opens.
    std::unique_ptr<QWidget> owner(page);
    page->resize(400, 600);
    page->show();
    settled(*n);
    clock.advance(std::chrono::seconds(1));
    // If the page has already asked by itself and failed, this call is dropped; otherwise it makes
    // the failing request. Either way there is one failure and one new snack bar.
    n->loadMore();
    settled(*n);
    QCoreApplication::processEvents();
    ASSERT_TRUE(n->state().is(PKind::data));
    EXPECT_EQ(ids(n->state()), (std::vector<QString>{"1", "2"}));
    EXPECT_TRUE(n->state().moreFailed());
    EXPECT_FALSE(n->state().canLoadMore());  // no scroll asks again in a loop
    EXPECT_EQ(navigator->snackBars.size(), before + 1);
    EXPECT_EQ(page->rows().size(), 2);
    auto* error = page->findChild<qel::LoadingError*>();
    ASSERT_TRUE(error);
    ASSERT_TRUE(error->retryButton());
    // The error belongs below the rows; the variant that fills the whole page would hide the users
    // already read.
    EXPECT_FALSE(page->findChild<qel::SliverFillLoadingError*>());

    answers[list.operation]["c1"] = list.body({"3"}, "");
    error->retryButton()->click();  // at once: the tap is not held back by the lock
    settled(*n);
    QCoreApplication::processEvents();
    EXPECT_EQ(cursorOf(sent(list.operation).back()), "c1");
    EXPECT_EQ(ids(n->state()), (std::vector<QString>{"1", "2", "3"}));
    EXPECT_FALSE(n->state().moreFailed());
    // Qt removes a widget given to deleteLater only on a DeferredDelete event, which processEvents
    // does not deliver here. Without this call the old error could still be found below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->rows().size(), 3);
    EXPECT_FALSE(page->findChild<qel::LoadingError*>());
  }
}

TEST_F(Paged, ANewerFirstLoadDropsTheOlderPage) {
  answers["ListMembers"][""] = membersBody({"1"}, "c1");
  answers["ListMembers"]["c1"] = membersBody({"2"}, "");
  auto n = lists()[1].open();
  settled(*n);
  n->loadMore();
  n->loadInitial();  // the retry starts over while the page is on its way
  settled(*n);
  // The first load, the page for "c1" and the second first load make three requests.
  waitFor([&] { return sent("ListMembers").size() == 3; });
  settled(*n);
  // Gives the outdated page time to arrive. If it were still applied, the ids would be 1 and 2.
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(ids(n->state()), std::vector<QString>{"1"});
}

TEST_F(Paged, ThePageShowsUsersAndTheStateBelowThem) {
  answers["Followers"][""] = followersBody({"1", "2", "3"}, "");
  auto* page = plovix::PaginatedUsersPage::of(*container, followersProvider,
                                              {"followers", "no followers", "could not load"});
  std::unique_ptr<QWidget> owner(page);
  page->resize(400, 600);
  page->show();
  // The page has already created the notifier, so this reads the one it shows and starts no second
  // list.
  auto n = container->read(followersProvider.notifier());
  settled(*n);
  QCoreApplication::processEvents();
  ASSERT_EQ(page->rows().size(), 3);
  render(*page, "paginated_users");
  // The bottom of a QRect is its last pixel row: a first row covering 0 to 49 and a second
  // starting at 50 compare as 49 < 51. The added 1 tolerates one shared pixel.
  EXPECT_LT(page->rows()[0]->geometry().bottom(), page->rows()[1]->geometry().top() + 1);

  // A new first load that finds nobody has to clear the rows already shown and put the message in
  // their place.
  answers["Followers"][""] = followersBody({}, "");
  n->loadInitial();
  settled(*n);
  QCoreApplication::processEvents();
  EXPECT_TRUE(page->rows().isEmpty());
  auto* info = page->findChild<qel::SliverFillInfoMessage*>();
  ASSERT_TRUE(info);
}

}  // namespace
}  // namespace plovix_test
