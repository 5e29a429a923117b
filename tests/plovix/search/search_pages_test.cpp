// The search pages: the results page with its tabs and what each tab asks,
// the people tab built afresh, the tweet search page's states and its
// filter page, the people page, and the search field.

#include <QLayout>
// clang-format off
#include "../../qel/widget_support.h"
// clang-format on
#include "platform/state/provider_scope.h"
#include "plovix/components/legacy_user/widgets/legacy_user_list.h"
#include "plovix/components/search/provider/search_timeline_providers.h"
#include "plovix/components/search/search_routes.h"
#include "plovix/components/search/widgets/search_navigation.h"
#include "plovix/components/search/widgets/search_page.h"
#include "plovix/components/search/widgets/tweet_search_filter_page.h"
#include "plovix/components/search/widgets/tweet_search_page.h"
#include "plovix/components/search/widgets/user_search_page.h"
#include "plovix/components/tweet/widgets/tweet_list.h"
#include "plovix/components/widgets/filter/filter_inputs.h"
#include "qel/widgets/clearable_text_field.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/tab_bar.h"
#include "search_fixture.h"

#include <QLabel>
#include <QLineEdit>

namespace plovix_test {
namespace {

using plovix::TweetSearchState;
using TKind = TweetSearchState::Kind;

// Looks for the exact text in both kinds of label. isVisibleTo(root) leaves out labels hidden
// somewhere below root, so the text of a state that is not showing does not count.
bool showsText(QWidget* root, const QString& text) {
  for (auto* t : root->findChildren<qel::ElidedText*>())
    if (t->text() == text && t->isVisibleTo(root)) return true;
  for (auto* l : root->findChildren<QLabel*>())
    if (l->text() == text && l->isVisibleTo(root)) return true;
  return false;
}

// Adds to the fake service a container whose API client talks to that service and whose router
// only records, and a host widget that holds one page at a time.
struct Pages : SearchFixture {
  std::shared_ptr<RecordingRouter> router = std::make_shared<RecordingRouter>();
  void SetUp() override {
    SearchFixture::SetUp();
    // The skip returns from SetUp before make, and the test body is then not run. TearDown still
    // is, so it must work without the container.
    if (!haveCaptures()) GTEST_SKIP() << "captured answers absent";
    make({plovix::twitterApiV3ProviderSync.overrideWithValue(ketrion_test::buildClient(server)),
          plovix::routerProvider.overrideWithValue(std::shared_ptr<plovix::AppRouter>(router))});
  }
  // Pages sit below a scope of the test's container, as in the window.
  std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
  template <class W>
  W* shown(W* page) {
    // The scope is made with the first page and stays for the later ones, so the pages of one test
    // share the container's state.
    if (!host->findChild<platform::state::ProviderScope*>())
      new platform::state::ProviderScope(host.get(), *container, {});
    // Deletes the page shown before, so pointers to it or its children are dead after the next
    // call. The new page was already constructed by the caller, so for a moment both exist.
    for (auto* old : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete old;
    page->setParent(host.get());
    host->resize(480, 800);
    page->resize(480, 800);
    host->show();
    page->show();
    QApplication::processEvents();
    return page;
  }
  void TearDown() override {
    // The host goes first, while the container that its scope and pages refer to is still there.
    host.reset();
    SearchFixture::TearDown();
  }
  // The products asked for one query, in the order of the recorded requests. A search sent without
  // a product is listed as "-".
  std::vector<std::string> productsAsked(const std::string& query) {
    std::vector<std::string> out;
    for (const auto& s : searches())
      if (s.rawQuery == query) out.push_back(s.product.value_or("-"));
    return out;
  }
};

TEST_F(Pages, TheResultsPageAsksEachTabAndBuildsThePeopleTabAfresh) {
  // The three tweet tabs get the same captured tweets, since this test looks at which products are
  // asked and not at what each tab shows.
  for (const char* product : {"Latest", "Photos", "Videos"})
    search[key("solar eclipse", product, "")] = ketrion_test::jsonReply(tweetsPage(0, "c1"));
  search[key("solar eclipse", "People", "")] =
      ketrion_test::jsonReply(usersPage(0, 3, std::nullopt));
  auto page = shown(new plovix::AllSearchPage(*container, QString("solar eclipse")));
  EXPECT_TRUE(showsText(page, "Search  solar eclipse  results"));
  QStringList labels;
  for (auto* tab : page->tabs()) labels << tab->text();
  EXPECT_EQ(labels, (QStringList{"Latest", "Photo", "Videos", "People"}));
  EXPECT_EQ(page->currentIndex(), 0);
  EXPECT_TRUE(page->tabs()[0]->isChecked());
  // Three requests and not four: the people tab is not asked before it is opened.
  waitFor([&] { return searches().size() == 3; });
  auto asked = productsAsked("solar eclipse");
  // The three tabs ask independently, so the products are sorted instead of relying on the order
  // of arrival.
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"Latest", "Photos", "Videos"}));

  qel::test::click(page->tabs()[3]);
  EXPECT_EQ(page->currentIndex(), 3);
  auto* people = qobject_cast<plovix::UserSearchPage*>(page->currentPage());
  ASSERT_NE(people, nullptr);
  waitFor([&] { return people->list()->users().size() == 3; });
  // The three tweet products and one for people.
  EXPECT_EQ(productsAsked("solar eclipse").size(), 4u);

  // Back to "Latest" and to "People" again: the people show at once, and
  // the new tab asks again.
  // The pages slide over: the people tab goes once out of view.
  qel::test::click(page->tabs()[0]);
  // Without this wait the second click could come while the people tab is still sliding out, and
  // the tab would not have left the view.
  waitFor([&] { return !page->controller()->animating(); });
  qel::test::click(page->tabs()[3]);
  people = qobject_cast<plovix::UserSearchPage*>(page->currentPage());
  ASSERT_NE(people, nullptr);
  // Checked without waiting, so these three users are the ones kept from the first visit and not
  // the answer to the new request.
  EXPECT_EQ(people->list()->users().size(), 3);
  // The fifth request is the second one for people; going back to "Latest" added none.
  waitFor([&] { return productsAsked("solar eclipse").size() == 5; });
}

TEST_F(Pages, TheResultsPageForAnEmptyQueryAsksNoTweets) {
  auto page = shown(new plovix::AllSearchPage(*container, std::nullopt));
  // The title puts two spaces on each side of the query, so an empty query leaves four in a row.
  EXPECT_TRUE(showsText(page, "Search    results"));
  // The page uses the timeline of the empty query, so reading the same provider here gives the
  // state the page shows.
  auto latest = container->read(plovix::latestTimelineProvider("")->notifier());
  // Waiting for the final state first gives the empty request list below its meaning; checked
  // earlier, it could be empty just because nothing had started.
  waitFor([&] { return latest->state().is(Kind::noData); });
  EXPECT_TRUE(searches().empty());
}

TEST_F(Pages, TheSearchFieldOpensTheResultsWithTheTextAsItIs) {
  auto page = shown(plovix::searchPage(*container));
  auto* content = page->findChild<plovix::SearchPageContent*>();
  ASSERT_NE(content, nullptr);
  auto* edit = content->appBar()->field()->lineEdit();
  // One text with outer spaces and one empty: neither may be trimmed or held back.
  for (const QString& text : {QString(" solar eclipse "), QString()}) {
    edit->setText(text);
    emit edit->returnPressed();
  }
  ASSERT_EQ(router->pushed.size(), 2u);
  EXPECT_EQ(router->pushed[0].name, "all_search");
  EXPECT_EQ(router->pushed[0].query.value("query"), " solar eclipse ");
  // The default "absent" tells a query pushed as an empty string from one that was not pushed at
  // all.
  EXPECT_EQ(router->pushed[1].query.value("query", "absent"), "");
}

TEST_F(Pages, TheTweetSearchPageFollowsItsStates) {
  // With an empty query: nothing is asked and nothing is found.
  auto* empty = shown(new plovix::TweetSearchPage(*container, QString()));
  waitFor([&] { return empty->notifier()->state().is(TKind::noData); });
  // The state is set before the widgets have followed it, so pending events are run before the
  // labels are read.
  QApplication::processEvents();
  EXPECT_TRUE(showsText(empty, "no tweets found"));
  EXPECT_TRUE(searches().empty());
  // Leaving the page drops its search.
  delete empty;
  // The first page is deleted by hand because shown() would do so only after the next page is
  // constructed, and that page could then still find the old search's noData state.
  QApplication::processEvents();
  // Without one it waits, offering the filter page.
  auto page = shown(new plovix::TweetSearchPage(*container, std::nullopt));
  QApplication::processEvents();
  EXPECT_TRUE(page->notifier()->state().is(TKind::initial));
  auto* advanced = page->findChild<qel::QelButton*>("advanced_query");
  ASSERT_NE(advanced, nullptr);
  qel::test::click(advanced);
  ASSERT_EQ(router->pushed.size(), 1u);
  EXPECT_EQ(router->pushed[0].name, "tweet_search_filter");
  // The pointer form of any_cast gives null for another type, which the assertion below catches.
  // The result points into router->pushed, so a further push could move the entry and leave
  // `extra` dangling while it is still used below.
  const auto* extra = std::any_cast<plovix::TweetSearchFilterExtra>(&router->pushed[0].extra);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->initialFilter, std::nullopt);

  // Saving a filter searches for its query; the tweets show.
  plovix::TweetSearchFilterData::Fields f;
  f.includesHashtags = {"#space"};
  // The reply is scripted under "Top" and before onSaved, which starts the search.
  search[key("#space", "Top", "")] = ketrion_test::jsonReply(tweetsPage(0, "c1"));
  // Calls the callback as the filter page would on saving, without opening that page.
  extra->onSaved(plovix::TweetSearchFilterData(f));
  waitFor([&] { return page->notifier()->state().is(TKind::data); });
  QApplication::processEvents();
  // The captured page holds 20 tweets.
  EXPECT_EQ(page->list()->tweets().size(), 20);
  EXPECT_EQ(searches().back().rawQuery, "#space");

  // A failed search offers the retry.
  page->notifier()->search(QString(), {.customQuery = "broken"});
  waitFor([&] { return page->notifier()->state().is(TKind::error); });
  QApplication::processEvents();
  EXPECT_TRUE(showsText(page, "error searching tweets"));
  // A failed new search does not leave the tweets of the earlier one in the list.
  EXPECT_EQ(page->list()->tweets().size(), 0);
}

TEST_F(Pages, TheFilterPageEnablesItsSearchOnlyForAValidFilter) {
  std::optional<plovix::TweetSearchFilterData> saved;
  // Counts the calls of the close callback, so closing twice would be noticed too.
  int closed = 0;
  auto page = shown(new plovix::TweetSearchFilter(
      *container, std::nullopt, [&](const plovix::TweetSearchFilterData& f) { saved = f; },
      [&] { ++closed; }));
  auto n = page->notifier();
  // The default filter: no note, no search.
  EXPECT_FALSE(page->searchButton()->isEnabled());
  EXPECT_FALSE(page->invalidNote()->isVisibleTo(page));
  // Only exclusions or switches: the note shows, the search stays off.
  n->addExcludingPhrase("rumor");
  n->setIncludesImages(true);
  EXPECT_FALSE(page->searchButton()->isEnabled());
  EXPECT_TRUE(page->invalidNote()->isVisibleTo(page));
  // Images among the includes turn off images among the excludes.
  const auto& switches = page->switches();
  // Index 1 is the images switch of the includes and 4 that of the excludes; 3 is another exclude,
  // which must stay usable. The size is asserted before any of them is read.
  ASSERT_EQ(switches.size(), 6);
  EXPECT_TRUE(switches[1]->value());
  EXPECT_FALSE(switches[4]->tileEnabled());
  EXPECT_TRUE(switches[3]->tileEnabled());
  // The include is cleared before the exclude is set, so the lock between the two switches is seen
  // in the other direction.
  n->setIncludesImages(false);
  n->setExcludesImages(true);
  EXPECT_FALSE(switches[1]->tileEnabled());
  EXPECT_TRUE(switches[4]->tileEnabled());

  // Typing the author with its at sign: the stored name loses it.
  page->authorField()->lineEdit()->setText("@newsdesk");
  // The state has the cleaned name as soon as the text changes, while the field's own text is
  // corrected later and so is waited for below.
  EXPECT_EQ(n->state().tweetAuthor(), "newsdesk");
  EXPECT_TRUE(page->searchButton()->isEnabled());
  EXPECT_FALSE(page->invalidNote()->isVisibleTo(page));
  waitFor([&] { return page->authorField()->lineEdit()->text() == "newsdesk"; });

  qel::test::click(page->searchButton());
  ASSERT_TRUE(saved.has_value());
  // The exclusions set earlier are still part of the filter; the author comes first and the
  // negated parts follow.
  EXPECT_EQ(saved->buildQuery(), "from:newsdesk -rumor -filter:images");
  EXPECT_EQ(closed, 1);
}

TEST_F(Pages, ThePeoplePageShowsCardsAndSaysWhenNobodyWasFound) {
  // Unlike the tweet search, a people search with an empty query is sent, so it needs a reply
  // under the key "|People|".
  search[key("", "People", "")] = ketrion_test::jsonReply(usersPage(0, 0, std::nullopt));
  {
    auto page = shown(new plovix::UserSearchPage(*container, std::nullopt));
    waitFor([&] { return showsText(page, "no users found"); });
    EXPECT_EQ(searches().back().rawQuery, "");
  }
  search[key("crew", "People", "")] = ketrion_test::jsonReply(usersPage(0, 4, std::nullopt));
  auto page = shown(new plovix::UserSearchPage(*container, QString("crew")));
  waitFor([&] { return page->list()->users().size() == 4; });
  // The cards are looked up as child widgets, so the list is laid out first to have them built.
  page->list()->layoutNow();
  QApplication::processEvents();
  auto cards = page->findChildren<plovix::LegacyUserCard*>();
  ASSERT_FALSE(cards.isEmpty());
  EXPECT_FALSE(showsText(page, "no users found"));
  auto* card = cards.front();
  card->open();
  ASSERT_FALSE(router->pushed.empty());
  EXPECT_EQ(router->pushed.back().name, "user");
  // The profile route takes the screen name, while the followers route below takes the user id.
  EXPECT_EQ(router->pushed.back().path.value("screenName"), card->user().screenName());
  auto* followers = card->findChild<qel::QelButton*>("followers");
  ASSERT_NE(followers, nullptr);
  qel::test::click(followers);
  EXPECT_EQ(router->pushed.back().name, "followers");
  EXPECT_EQ(router->pushed.back().path.value("userId"), card->user().id());
}

TEST_F(Pages, TheRoutesBuildTheirPages) {
  plovix::PageBuilders pages;
  plovix::registerSearchPages(pages);
  // Builds a page through its registered route name, as the router would. It goes through shown(),
  // so the page of an earlier call is gone once open is called again.
  auto open = [&](const char* name, qel::router::Params query = {}, std::any extra = {}) {
    qel::router::RouterState state;
    state.name = QString::fromLatin1(name);
    state.queryParameters = std::move(query);
    state.extra = std::move(extra);
    return shown(pages.value(state.name)(state));
  };
  for (const char* name : {"search", "mysearch"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(open(name)->findChild<plovix::SearchPageContent*>(), nullptr);
  }
  auto* all = open("all_search", {{"query", "moon"}})->findChild<plovix::AllSearchPage*>();
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->query(), "moon");
  // A route without the query parameter gives an empty query, not an error.
  EXPECT_EQ(open("all_search")->findChild<plovix::AllSearchPage*>()->query(), "");
  EXPECT_NE(open("user_search")->findChild<plovix::UserSearchPage*>(), nullptr);
  // Scripted before the page is opened, because the page searches for its query by itself. An
  // answer without entries ends in noData, and the state keeps the query that was asked.
  search[key("moon", "Top", "")] = ketrion_test::jsonReply(wrapSearch({}));
  auto* tweets = open("tweet_search", {{"query", "moon"}})->findChild<plovix::TweetSearchPage*>();
  ASSERT_NE(tweets, nullptr);
  waitFor([&] { return tweets->notifier()->state().is(TKind::noData); });
  EXPECT_EQ(tweets->notifier()->state().query(), "moon");

  plovix::TweetSearchFilterData::Fields f;
  f.tweetAuthor = "crew";
  // Written by the callback below through a reference, so it must outlive the page that holds the
  // callback.
  std::optional<plovix::TweetSearchFilterData> saved;
  auto* filter = open("tweet_search_filter", {},
                      plovix::TweetSearchFilterExtra{
                          plovix::TweetSearchFilterData(f),
                          [&](const plovix::TweetSearchFilterData& d) { saved = d; }})
                     ->findChild<plovix::TweetSearchFilter*>();
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->notifier()->state().tweetAuthor(), "crew");
  filter->submit();
  // submit() calls the callback before it returns, so the value is there without waiting.
  EXPECT_EQ(saved->buildQuery(), "from:crew");
  // Without its extra the page starts from the default filter.
  EXPECT_TRUE(open("tweet_search_filter")
                  ->findChild<plovix::TweetSearchFilter*>()
                  ->notifier()
                  ->state()
                  .isEmpty());
}

}  // namespace
}  // namespace plovix_test
