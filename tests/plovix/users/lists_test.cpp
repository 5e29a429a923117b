// The lists page: the signed-in user's lists from the management timeline
// (the combined lists asked beside it), their cards, a pick handed to the
// caller, the failures; and a list's members page by page.

#include "../../ketrion/timeline_json.h"
#include "plovix/components/list/widgets/list_members_page.h"
#include "plovix/components/list/widgets/list_show_page.h"
#include "plovix/components/pagination/paginated_users_page.h"
#include "plovix/components/pagination/users_of_provider.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/segments.h"
#include "users_fixture.h"

namespace plovix_test {
namespace {

using namespace ketrion_test;  // the timeline JSON builders
using Kind = plovix::ListShowState::Kind;

// The arguments are pasted into the JSON unescaped, so a quote or backslash in one would break the
// answer. The description comes from the name ("Friends" gives "About Friends"), and only id "1"
// is pinned: a module with ids 1 and 2 covers both pin states.
std::string listContent(const std::string& id, const std::string& name, const std::string& mode) {
  return R"({"__typename":"TimelineTwitterList","itemType":"TimelineTwitterList","displayType":"List",)"
         R"("list":{"id_str":")" +
         id + R"(","name":")" + name + R"(","description":"About )" + name + R"(","mode":")" +
         mode + R"(","member_count":3,"pinning":)" + (id == "1" ? "true" : "false") + "}}";
}

std::string management(const std::vector<std::string>& entries) {
  return R"({"data":{"viewer":{"list_management_timeline":{"timeline":)" +
         timeline({addEntries(entries)}) + "}}}}";
}
// Succeeds with no instructions, so the lists a test counts come from the management timeline
// alone.
const std::string kCombined =
    R"({"data":{"user":{"result":{"timeline":{"timeline":{"instructions":[]}}}}}})";

struct Lists : UsersFixture {
  plovix::ListShowPage* open(plovix::ListSelectedCallback onSelected = {}) {
    auto* page = shown(new plovix::ListShowPage(*container, "2244994945", std::move(onSelected)));
    // Waits for the end of loading rather than for data, so the failure cases can open the page
    // the same way.
    waitFor([&] { return !page->notifier()->state().is(Kind::loading); });
    settle();
    return page;
  }
  // Matches the whole text, not a part of it. isVisibleTo(root) leaves out texts hidden inside
  // root without asking whether the window itself is on screen.
  static bool showsText(QWidget* root, const QString& text) {
    for (auto* t : root->findChildren<qel::ElidedText*>())
      if (t->text() == text && t->isVisibleTo(root)) return true;
    return false;
  }
};

TEST_F(Lists, TheOwnListsShowAsCardsAndATapOpensTheListTimeline) {
  answers["ListsManagementPageTimeline"][""] =
      management({entry("owned", moduleContent({listContent("1", "Friends", "Private"),
                                                listContent("2", "News", "Public")}))});
  answers["CombinedLists"][""] = kCombined;
  auto* page = open();
  const auto state = page->notifier()->state();
  ASSERT_TRUE(state.is(Kind::data));
  ASSERT_EQ(state.subscriptions().size(), 2);
  EXPECT_FALSE(state.hasMoreSubscriptions());
  // The id the page was made with has to reach the request.
  EXPECT_EQ(variablesOf(sent("CombinedLists").at(0)).find("userId")->asString(), "2244994945");
  EXPECT_EQ(sent("ListsManagementPageTimeline").size(), 1u);

  auto* first = page->card(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->list().name(), "Friends");
  // The marks are found by object name: a null result means the card has no such child, which is
  // how the public list is told from the private one.
  EXPECT_TRUE(first->findChild<QWidget*>("private"));
  EXPECT_TRUE(first->findChild<QWidget*>("pinned"));
  EXPECT_TRUE(showsText(first, "About Friends"));
  auto* second = page->card(1);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->findChild<QWidget*>("private"));
  EXPECT_TRUE(second->findChild<QWidget*>("unpinned"));
  render(*host, "lists_page");

  // No callback was given to open(), so the tap goes to the router, with the id in the path and
  // the name in the query.
  second->tap();
  ASSERT_EQ(router->pushed.size(), 1u);
  EXPECT_EQ(router->pushed[0].name, "list_timeline");
  EXPECT_EQ(router->pushed[0].path.value("listId"), "2");
  EXPECT_EQ(router->pushed[0].query.value("name"), "News");
}

TEST_F(Lists, PickedFromTheTabEditorTheListGoesToTheCallerNotToItsTimeline) {
  // The list is an entry of its own here, not part of a module as in the test above; both shapes
  // must give a card.
  answers["ListsManagementPageTimeline"][""] =
      management({entry("list-9", itemContent(listContent("9", "Only", "Public")))});
  answers["CombinedLists"][""] = kCombined;
  std::vector<QString> picked;
  auto* page = open([&](const plovix::TwitterListData& l) { picked.push_back(l.id()); });
  ASSERT_EQ(page->notifier()->state().subscriptions().size(), 1);
  ASSERT_TRUE(page->card(0));
  page->card(0)->tap();
  EXPECT_EQ(picked, std::vector<QString>{"9"});
  EXPECT_TRUE(router->pushed.empty());
}

TEST_F(Lists, TheStatesOfTheListsPage) {
  // An empty optional leaves its operation without an answer, which makes that request fail. The
  // last two rows expect one message for the failed call; a timeline whose last record is a user
  // ends in the same error text but with no message.
  struct Case {
    const char* name;
    std::optional<std::string> management, combined;
    Kind kind;
    const char* text;
    size_t messages;
  };
  const Case cases[] = {
      {"no lists", management({}), kCombined, Kind::noData, "no lists exist", 0},
      {"the last record is no list group",
       management({entry("list-9", itemContent(listContent("9", "Only", "Public"))),
                   entry("user-1", itemContent(timelineUser("1")))}),
       kCombined, Kind::error, "error requesting lists", 0},
      {"combined lists failing", management({}), std::nullopt, Kind::error,
       "error requesting lists", 1},
      {"management failing", std::nullopt, kCombined, Kind::error, "error requesting lists", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Answers left from the row before would serve a request this row wants to fail, and old
    // messages would add to the count.
    answers.clear();
    navigator->snackBars.clear();
    if (c.management) answers["ListsManagementPageTimeline"][""] = *c.management;
    if (c.combined) answers["CombinedLists"][""] = *c.combined;
    auto* page = open();
    EXPECT_EQ(page->notifier()->state().kind(), c.kind);
    EXPECT_TRUE(showsText(page, c.text));
    EXPECT_EQ(navigator->snackBars.size(), c.messages);
    // The rows open the page for the same user id, so this one goes before the next is made.
    delete page;
    settle();
  }
}

TEST_F(Lists, ARetryAfterAnErrorLoadsAgain) {
  // The combined lists have no answer yet, and that alone is enough to put the page in the error
  // state.
  answers["ListsManagementPageTimeline"][""] = management({});
  auto* page = open();
  ASSERT_TRUE(page->notifier()->state().is(Kind::error));
  answers["CombinedLists"][""] = kCombined;
  page->notifier()->load();
  // Waits for the state it wants, since the old error may still stand right after load(). The two
  // requests counted below are the failed one and the retry.
  waitFor([&] { return page->notifier()->state().is(Kind::noData); });
  EXPECT_EQ(sent("CombinedLists").size(), 2u);
}

// Users of the captured followers page as list members, with a cursor.
std::string membersPage(const std::string& followers, int from, int to,
                        const std::optional<QString>& bottom) {
  const auto root = UsersFixture::parse(followers);
  QJsonArray users;
  // Keeps only the user entries, so the captured page's own cursors don't get into the answer
  // built here.
  for (const auto& ins :
       root["data"]["user"]["result"]["timeline"]["timeline"]["instructions"].toArray())
    for (const auto& e : ins.toObject()["entries"].toArray())
      if (e.toObject()["entryId"].toString().startsWith("user-")) users.append(e);
  QJsonArray entries;
  // The range is half open and cut at the number of users: 3 to 5 gives the users at 3 and 4, and
  // 5 to 5 gives none.
  for (int i = from; i < to && i < users.size(); ++i) entries.append(users[i]);
  if (bottom)
    entries.append(QJsonObject{{"entryId", "cursor-bottom"},
                               {"sortIndex", "0"},
                               {"content", QJsonObject{{"entryType", "TimelineTimelineCursor"},
                                                       {"__typename", "TimelineTimelineCursor"},
                                                       {"cursorType", "Bottom"},
                                                       {"value", *bottom}}}});
  const QJsonObject instruction{{"type", "TimelineAddEntries"}, {"entries", entries}};
  const QJsonObject root2{
      {"data",
       QJsonObject{
           {"list",
            QJsonObject{{"members_timeline",
                         QJsonObject{{"timeline", QJsonObject{{"instructions",
                                                               QJsonArray{instruction}}}}}}}}}}};
  return UsersFixture::text(root2);
}

TEST_F(Lists, AListsMembersComePageByPageUnderTheListsName) {
  answers["ListMembers"][""] = membersPage(followers, 0, 3, QStringLiteral("m1"));
  answers["ListMembers"]["m1"] = membersPage(followers, 3, 5, QStringLiteral("m2"));
  // No users but a cursor. There is no answer stored for m3, and the last request count shows that
  // it isn't asked for.
  answers["ListMembers"]["m2"] = membersPage(followers, 5, 5, QStringLiteral("m3"));
  // Paged by hand first: a short list on screen asks for more on its own.
  auto hold = container->listen(*plovix::listMembersProvider("77"), [](const auto&) {});
  auto n = container->read(plovix::listMembersProvider("77")->notifier());
  waitFor([&] { return n->state().is(plovix::PaginatedUsersState::Kind::data); });
  ASSERT_EQ(n->state().data()->size(), 3);
  const auto first = sent("ListMembers").at(0);
  EXPECT_EQ(variablesOf(first).find("listId")->asString(), "77");
  EXPECT_EQ(variablesOf(first).find("cursor"), nullptr);  // none on the first page

  n->loadMore();
  // The state was already data before loadMore(), so the kind alone would not show that the second
  // page has come; the size going from 3 to 5 does.
  waitFor([&] {
    return n->state().data() && n->state().data()->size() == 5 &&
           n->state().is(plovix::PaginatedUsersState::Kind::data);
  });
  clock.advance(std::chrono::seconds(2));
  n->loadMore();
  waitFor([&] { return sent("ListMembers").size() == 3; });
  waitFor([&] { return n->state().is(plovix::PaginatedUsersState::Kind::data); });
  // The empty page ends the list though it carries a cursor.
  EXPECT_EQ(n->state().data()->size(), 5);
  EXPECT_FALSE(n->state().canLoadMore());
  // The clock moves on as it did before the third request, so the missing fourth one is down to
  // the end of the list and not to the time between calls.
  clock.advance(std::chrono::seconds(2));
  n->loadMore();
  settle();
  EXPECT_EQ(sent("ListMembers").size(), 3u);

  // Same list id as the provider paged above, so the page shows the five users already loaded
  // there.
  auto* page = shown(plovix::listMembersPage(*container, "77", "Friends"));
  settle();
  bool titled = false;
  for (auto* l : page->findChildren<QLabel*>()) titled |= l->text() == "Friends members";
  EXPECT_TRUE(titled);
  EXPECT_EQ(page->rows().size(), 5);
}

}  // namespace
}  // namespace plovix_test
