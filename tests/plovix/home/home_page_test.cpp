// The home pages: tabs from the configuration, tab switching, the back
// guard, the drawer, the tab editor changing the tabs live, and the
// bookmark-manager edition.
#include "plovix/components/home/widgets/home_page.h"

#include "home_fixture.h"
#include "plovix/api/twitter/data/twitter_list_data.h"
#include "plovix/components/home/provider/home_tab_configuration_provider.h"
#include "plovix/components/home/widgets/home_drawer.h"
#include "plovix/components/home/widgets/home_tab_customization.h"
#include "plovix/components/home_zul/widgets/home_page_zulhaven.h"
#include "plovix/components/timeline/provider/home_timeline_provider.h"
#include "plovix/core/preferences/general_preferences.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/tab_bar.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

using namespace plovix;

namespace {

TwitterListData list(const QString& id, const QString& name) {
  TwitterListData::Fields f;
  f.id = id;
  f.name = name;
  return TwitterListData(f);
}

// The window owns the page; the pointer here only looks at it. view(), tabNames() and pageAt()
// need a page that is set, by open() or by the test itself.
struct HomePageTest : plovix_test::HomeFixture {
  HomePage* page = nullptr;
  HomePage* open() {
    signIn();
    page = place(new HomePage);
    return page;
  }
  HomeTabView* view() const { return page->tabView(); }
  QStringList tabNames() const {
    QStringList out;
    for (const auto& item : view()->items()) out << item.name;
    return out;
  }
  // Index 0 is the drawer, so the first entry's page is 1. An index out of range gives null.
  QWidget* pageAt(int index) const { return view()->pages()->pages().value(index); }
  std::shared_ptr<HomeTabConfigurationNotifier> tabs() {
    return container().read(homeTabConfigurationProvider.notifier());
  }
};

TEST_F(HomePageTest, OpensOnForYouWithTheDrawerAsTabZero) {
  open();
  EXPECT_EQ(tabNames(), QStringList({"For You", "Following"}));
  // Two entries make three tabs because the drawer counts as one, and the page starts on index 1,
  // past it.
  EXPECT_EQ(view()->controller()->length(), 3);
  EXPECT_EQ(view()->controller()->index(), 1);
  EXPECT_NE(qobject_cast<HomeDrawerPlovix*>(pageAt(0)), nullptr);
  EXPECT_EQ(pageAt(1)->objectName(), "HomeTimeline");
  EXPECT_EQ(pageAt(2)->objectName(), "FollowingTimeline");
  EXPECT_TRUE(pageAt(1)->isVisible());
  EXPECT_FALSE(pageAt(0)->isVisible());
  // The bar: the drawer tab and one tab per visible entry, at the bottom.
  ASSERT_NE(view()->tabBar(), nullptr);
  EXPECT_EQ(view()->tabBar()->height(), 55);
  // A top edge below the middle of the view tells a bar at the bottom from one at the top.
  EXPECT_GT(view()->tabBar()->geometry().top(), view()->height() / 2);
}

TEST_F(HomePageTest, SwitchingTabsKeepsEachTabsPage) {
  open();
  QWidget* forYou = pageAt(1);
  QWidget* following = pageAt(2);
  // As a child of the page, the field lives only as long as that page does.
  auto* content = new QLineEdit(forYou);  // stands for the tab's scroll position
  content->setText("kept");
  // Moves the tabs by position, as a swipe does; a whole number is a tab at rest.
  view()->controller()->setAnimationValue(2);
  settle();
  EXPECT_TRUE(following->isVisible());
  EXPECT_FALSE(forYou->isVisible());
  view()->controller()->setAnimationValue(0);
  settle();
  EXPECT_TRUE(pageAt(0)->isVisible());
  view()->controller()->setAnimationValue(1);
  settle();
  // The same pointer, so the page was hidden and shown again, not rebuilt.
  EXPECT_EQ(pageAt(1), forYou);
  EXPECT_EQ(content->text(), "kept");
  // A list added elsewhere keeps the pages that were there.
  tabs()->addList(list("9", "News"));
  settle();
  // Adding a list lengthens the tabs from 3 to 4; the new page takes index 3, and those before it
  // keep their widgets.
  EXPECT_EQ(pageAt(1), forYou);
  EXPECT_EQ(pageAt(2), following);
  EXPECT_EQ(pageAt(3)->objectName(), "ListTimeline");
  EXPECT_EQ(pageAt(3)->property("listId").toString(), "9");
  // The count changed: the selection moved to the last tab.
  EXPECT_EQ(view()->controller()->index(), 3);
}

TEST_F(HomePageTest, TheBarKeepsToItsTabsWidthCentredAsLabelsFold) {
  open();
  HomeTabBar* bar = view()->tabBar();
  ASSERT_NE(bar, nullptr);
  QWidget* row = bar->tabBar()->widget();
  // Checks the bar in its current state and returns its width, so that states can be compared. The
  // trace names the state in a failure.
  const auto check = [&](const char* where) {
    SCOPED_TRACE(where);
    const QRect g = bar->geometry();
    // Every tab fits, so none can be scrolled away, and the bar is centred.
    EXPECT_GE(g.width(), row->width());
    // One pixel of play for whole-number rounding: a bar 100 wide at x = 150 has its QRect centre
    // at 199, while half of a 400 wide view is 200.
    EXPECT_LE(std::abs(g.center().x() - view()->width() / 2), 1);
    return g.width();
  };
  settle();
  const int forYou = check("For You selected");
  // The drawer has no label: its bar is narrower, and "For You" folded.
  view()->controller()->setAnimationValue(0);
  settle();
  const int drawer = check("drawer selected");
  EXPECT_LT(drawer, forYou);
  // Laid out again while narrow, then a label unfolds: the bar grows with it.
  window->resize(window->width() + 40, window->height());
  settle();
  check("laid out with the drawer selected");
  view()->controller()->setAnimationValue(1);
  settle();
  // The window is 40 pixels wider now, yet the width equals the first one: it comes from the
  // labels, not from the window.
  EXPECT_EQ(check("For You again"), forYou);
}

TEST_F(HomePageTest, TheListsOfTheTabsDriveTheScrollDirection) {
  open();
  // A long list in the For You tab, as its timeline holds.
  auto* list = new qel::LazyList(pageAt(1));
  list->setBuilder([](int) {
    auto* w = new QWidget;
    w->setFixedHeight(200);
    return w;
  });
  list->setItemCount(100);
  // The list is in no layout, so it gets its size by hand.
  list->setGeometry(pageAt(1)->rect());
  list->show();
  settle();
  // Lays the rows out at once. The scroll bar needs its range before the loops below, since
  // setValue limits a value to the range.
  list->layoutNow();
  auto* scope = page->scrollListener()->scope();
  EXPECT_EQ(scope->direction(), qel::ScrollDirection::idle);
  // Moves down in steps of 10, as scrolling does, and the direction becomes reverse. Going back up
  // from 290 to 200 then turns it to forward, though the list is still far from its top.
  for (int y = 10; y <= 300; y += 10) list->verticalScrollBar()->setValue(y);
  EXPECT_EQ(scope->direction(), qel::ScrollDirection::reverse);
  for (int y = 290; y >= 200; y -= 10) list->verticalScrollBar()->setValue(y);
  EXPECT_EQ(scope->direction(), qel::ScrollDirection::forward);
}

TEST_F(HomePageTest, ATypelessEntryHasItsTabAndAnEmptyPage) {
  // Stored under the user's id and before the page opens, so the page starts from it. Of the three
  // entries one has no name, one is hidden and one has no type.
  store->setString(
      "42.homeTabConfiguration",
      R"({"entries":[{"id":"home","type":"defaultType"},)"
      R"({"id":"following","type":"defaultType","visible":false},{"id":"x","name":"X"}]})");
  open();
  // The hidden entry takes no tab, so "x" lands on index 2, right after the nameless one. An entry
  // without a type keeps its tab but has nothing to show in it.
  EXPECT_EQ(tabNames(), QStringList({"", "X"}));
  EXPECT_EQ(pageAt(2)->objectName(), "");
  EXPECT_TRUE(pageAt(2)->children().isEmpty());
}

TEST_F(HomePageTest, TheBackGuardNeedsTwoPressesWithinFiveSeconds) {
  open();
  int left = 0;
  // Counts the times the page asks to be left, in place of closing anything.
  page->setOnLeave([&] { ++left; });
  const QString text = "press back again to exit plovix";
  // True means that the page has dealt with the press itself. The presses fall at 0, 3 and 9
  // seconds: the first shows the message, the second is within its window and leaves, and the
  // third starts over.
  EXPECT_TRUE(page->interceptBack());
  EXPECT_EQ(snackBarsWith(text), 1u);
  EXPECT_EQ(left, 0);
  clock.advance(std::chrono::seconds(3));
  EXPECT_TRUE(page->interceptBack());
  EXPECT_EQ(left, 1);
  EXPECT_EQ(snackBarsWith(text), 1u);
  // The window closes after 5 s: a press 6 s later shows the message again.
  clock.advance(std::chrono::seconds(6));
  EXPECT_TRUE(page->interceptBack());
  EXPECT_EQ(left, 1);
  EXPECT_EQ(snackBarsWith(text), 2u);
}

TEST_F(HomePageTest, TheDelayedStartRunsOnTheClock) {
  QStringList steps;
  // The update check's steps are plugged in through their provider.
  scope = nullptr;
  window = std::make_unique<QWidget>();
  window->setLayout(new QVBoxLayout);
  scope = new platform::state::ProviderScope(
      window.get(), platform::state::ContainerOptions{
                        {sharedPreferencesProvider.overrideWithValue(store),
                         storedAuthPreferencesProvider.overrideWithValue(login),
                         credentialStoreProvider.overrideWithValue(
                             std::make_shared<platform::MemoryCredentialStore>()),
                         rootNavigatorContextProvider.overrideWithValue(navigator),
                         homeDelayedStartProvider.overrideWithValue(
                             {[&] { steps << "fetch"; }, [&] { steps << "offer"; }})},
                        {},
                        &clock});
  // Made behind the sign-in steps: nothing runs while nobody is signed in.
  page = place(new HomePage);
  // Longer than both delays together, 10 and 15 seconds, so a timer started without a user would
  // have shown itself.
  clock.advance(std::chrono::seconds(30));
  EXPECT_TRUE(steps.isEmpty());
  // Timed from the page shown to a signed-in user.
  signIn();
  // Stops one millisecond short of 10 seconds; the single millisecond that follows then proves the
  // exact limit.
  clock.advance(std::chrono::milliseconds(9999));
  EXPECT_TRUE(steps.isEmpty());
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(steps, QStringList({"fetch"}));
  // The second delay counts from the first step, so the offer comes 25 seconds after the sign-in.
  clock.advance(std::chrono::seconds(15));
  EXPECT_EQ(steps, QStringList({"fetch", "offer"}));
}

TEST_F(HomePageTest, TheUpdateIsNeverOfferedOverTheSignInSteps) {
  QStringList steps;
  scope = nullptr;
  window = std::make_unique<QWidget>();
  window->setLayout(new QVBoxLayout);
  scope = new platform::state::ProviderScope(
      window.get(), platform::state::ContainerOptions{
                        {sharedPreferencesProvider.overrideWithValue(store),
                         storedAuthPreferencesProvider.overrideWithValue(login),
                         credentialStoreProvider.overrideWithValue(
                             std::make_shared<platform::MemoryCredentialStore>()),
                         rootNavigatorContextProvider.overrideWithValue(navigator),
                         homeDelayedStartProvider.overrideWithValue(
                             {[&] { steps << "fetch"; }, [&] { steps << "offer"; }})},
                        {},
                        &clock});
  open();
  // The first step runs as usual, which leaves the offer pending for the rest of the test.
  clock.advance(std::chrono::seconds(10));
  EXPECT_EQ(steps, QStringList({"fetch"}));
  // Signed out: the sign-in page covers home when the offer falls due.
  container()
      .read(authenticationStateProvider.notifier())
      ->setState(AuthenticationState::unauthenticated());
  page->hide();
  // Far past the 15 seconds of the offer. Falling due while nobody is signed in, it must be held
  // back and not run.
  clock.advance(std::chrono::seconds(60));
  EXPECT_EQ(steps, QStringList({"fetch"}));
  signIn();
  EXPECT_EQ(steps, QStringList({"fetch"}));  // still covered
  // Signing in alone was not enough: the page must be visible as well. Showing it releases the
  // held offer at once, without moving the clock.
  page->show();
  settle();
  EXPECT_EQ(steps, QStringList({"fetch", "offer"}));
}

TEST_F(HomePageTest, TheDrawerListsTheEntriesOfTheEdition) {
  open();
  auto* drawer = qobject_cast<HomeDrawer*>(pageAt(0));
  QStringList titles;
  // The cards come as plain widgets, and the cast relies on each being a list tile. The order of
  // the titles is checked too.
  for (QWidget* card : drawer->entryCards())
    titles << static_cast<qel::QelListTile*>(card)->titleText()->text();
  EXPECT_EQ(titles,
            QStringList({"Tweet", "Mentions", "Search", "My Tweets", "Bookmarks", "Likes", "Lists",
                         "Download Center", "Blacklist", "Mute keyWord", "Settings", "Logout"}));
  ASSERT_NE(drawer->counts(), nullptr);
  QStringList counts;
  // The cards show shortened numbers, 12345 as "12K" and 678 in full, while the tooltip keeps the
  // exact one with its separator.
  for (auto* card : drawer->counts()->findChildren<qel::QelListCard*>()) {
    counts << card->titleText()->text();
    if (card->objectName() == "following") {
      // A hover shows the tooltip of the card or of the nearest widget around it.
      QWidget* shown = card;
      while (shown && shown->toolTip().isEmpty()) shown = shown->parentWidget();
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->toolTip(), "12,345");
    }
  }
  EXPECT_EQ(counts, QStringList({"12K following", "678 followers"}));
}

TEST_F(HomePageTest, TheDrawerIsBuiltWhenFirstShown) {
  open();
  // The drawer object itself exists from the start, since it is tab 0; only its contents wait.
  auto* drawer = qobject_cast<HomeDrawer*>(pageAt(0));
  ASSERT_NE(drawer, nullptr);
  // Behind the timeline nothing of it is made yet: no counts, no avatar.
  EXPECT_TRUE(drawer->findChildren<qel::QelListCard*>().isEmpty());
  EXPECT_EQ(drawer->findChild<QWidget*>("ConnectionsCount"), nullptr);
  // Swiping towards it shows it whole, signed-in user and counts included.
  view()->controller()->setAnimationValue(0.5);
  settle();
  EXPECT_TRUE(drawer->isVisible());
  // The twelve entries and the two counts make 14.
  EXPECT_EQ(drawer->findChildren<qel::QelListCard*>().size(), 14);
  EXPECT_NE(drawer->findChild<QWidget*>("ConnectionsCount"), nullptr);
  EXPECT_NE(drawer->findChild<QWidget*>("AuthenticatedUser"), nullptr);
  // Signed out while shown: rebuilt at once.
  container()
      .read(authenticationStateProvider.notifier())
      ->setState(AuthenticationState::unauthenticated());
  settle();
  EXPECT_TRUE(drawer->entryCards().isEmpty());
}

TEST_F(HomePageTest, SignedOutTheDrawerShowsOnlyItsSpacers) {
  // The page is placed without signIn(). It is assigned to the member as well, since pageAt()
  // reads it from there.
  place(page = new HomePage);
  auto* drawer = qobject_cast<HomeDrawer*>(pageAt(0));
  EXPECT_TRUE(drawer->entryCards().isEmpty());
  EXPECT_EQ(drawer->userCard(), nullptr);
  EXPECT_EQ(drawer->counts(), nullptr);
}

TEST_F(HomePageTest, TheDrawerAnimationFollowsTheTabPosition) {
  // Set before the page opens, so that the drawer is made with this setting.
  store->setBool("performanceMode", false);
  open();
  auto* drawer = qobject_cast<HomeDrawer*>(pageAt(0));
  EXPECT_EQ(drawer->animation()->value(), 0);
  // From the drawer to the first tab the animation takes the tab position as its value. Positions
  // past 1 lie between other tabs and leave it where it was.
  view()->controller()->setAnimationValue(0.5);
  EXPECT_DOUBLE_EQ(drawer->animation()->value(), 0.5);
  view()->controller()->setAnimationValue(1.7);  // beyond tab 1: ignored
  EXPECT_DOUBLE_EQ(drawer->animation()->value(), 0.5);
  // The arguments are index, number of entries, animation value and a flag that reverses the side.
  // The first entry starts at -0.3 and the shift shrinks to 0 as the value reaches 1, so halfway
  // it is -0.3 * 0.5 = -0.15.
  EXPECT_DOUBLE_EQ(drawerEntryShift(0, 25, 0.5, false), -0.15);
  EXPECT_DOUBLE_EQ(drawerEntryShift(0, 25, 0, false), -0.3);
  EXPECT_DOUBLE_EQ(drawerEntryShift(24, 25, 1, false), 0);
  EXPECT_DOUBLE_EQ(drawerEntryShift(0, 25, 0, true), 0.3);
  // Later entries start further out, between -0.3 and -2 by index over count: 24 / 25 = 0.96 gives
  // -0.012 - 1.92 = -1.932. The tolerance allows for rounding in the sums.
  EXPECT_NEAR(drawerEntryShift(24, 25, 0, false), -0.3 * (1 - 0.96) - 2 * 0.96, 1e-12);
}

TEST_F(HomePageTest, TheTabEditorChangesTheTabsLive) {
  open();
  auto* editor = new HomeTabCustomization;
  // Put in the same window as the page, so both work on one container and a change in the editor
  // must reach the tabs at once.
  place(editor);
  ASSERT_EQ(editor->cards().size(), 2);
  EXPECT_EQ(editor->cards()[0]->trailingKind(), "visible");
  ASSERT_NE(editor->addCard(), nullptr);

  // Hiding "Following": the tab goes and the selection moves to the last tab.
  editor->cards()[1]->trailingButton()->click();
  settle();
  EXPECT_EQ(tabNames(), QStringList({"For You"}));
  // Two tabs remain with the drawer, so index 1 is the last.
  EXPECT_EQ(view()->controller()->index(), 1);
  EXPECT_EQ(editor->cards()[1]->trailingKind(), "hidden");
  EXPECT_DOUBLE_EQ(editor->cards()[1]->cardOpacity(), 0.6);

  // Typing a name stores every keystroke and renames the tab, the field
  // keeping its focus.
  QLineEdit* field = editor->cards()[0]->nameField();
  field->setFocus();
  // With the old name selected, the first key replaces it.
  field->selectAll();
  QTest::keyClicks(field, "Mine");
  settle();
  EXPECT_EQ(tabNames(), QStringList({"Mine"}));
  // Still the same widget. A field rebuilt after the first letter would lose the focus, and the
  // remaining keys would go elsewhere.
  EXPECT_EQ(editor->cards()[0]->nameField(), field);
  EXPECT_EQ(tabs()->state().entries[0].name, "Mine");

  // Lists: a clear button and no visibility button; ten hide the add card.
  for (int i = 0; i < 10; ++i) tabs()->addList(list(QString::number(i), "L"));
  // Two standing entries and ten lists: the first list is card 2, and the add card is gone because
  // the limit is reached.
  settle();
  EXPECT_EQ(editor->cards()[2]->trailingKind(), "clear");
  EXPECT_EQ(editor->addCard(), nullptr);
  editor->cards()[2]->trailingButton()->click();
  settle();
  // Twelve entries less the cleared one. With nine lists left there is room for another, so the
  // add card is back.
  EXPECT_EQ(editor->cards().size(), 11);
  EXPECT_NE(editor->addCard(), nullptr);
}

TEST_F(HomePageTest, DraggingTheFirstEntryBelowTheLastReorders) {
  signIn();
  // Added before the editor is made, so its first build already has three cards.
  tabs()->addList(list("L", "Last"));
  auto* editor = place(new HomeTabCustomization);
  const auto cards = editor->cards();
  ASSERT_EQ(cards.size(), 3);
  QWidget* handle = cards[0]->dragHandle();
  // A press and a release without moves between them; the place of the release alone decides the
  // new position.
  QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
  const QPoint below =
      handle->mapFrom(editor->column(), QPoint(10, editor->column()->height() + 20));
  // The point lies 20 pixels below the column, past every card, but is given in the handle's
  // coordinates because the handle receives the event.
  QTest::mouseRelease(handle, Qt::LeftButton, {}, below);
  settle();
  QStringList ids;
  for (const auto& e : tabs()->state().entries) ids << e.id;
  EXPECT_EQ(ids, QStringList({"following", "L", "home"}));
}

TEST_F(HomePageTest, TheIconDialogOffersTheFirstLetterThenTheTable) {
  // The fields are id, type, icon, name and visibility.
  const HomeTabEntry music{"1", HomeTabEntryType::list, "M", "Music", true};
  EXPECT_EQ(homeTabIconDialogTitle(music), "Music icon");
  EXPECT_EQ(homeTabIconDialogTitle(HomeTabEntry{"1", std::nullopt, std::nullopt, "", true}),
            "icon");
  const QStringList choices = homeTabIconChoices(music);
  // The first letter of the name and the 47 keys of the table make 48.
  ASSERT_EQ(choices.size(), 48);
  EXPECT_EQ(choices.first(), "M");
  EXPECT_EQ(choices.mid(1), MainHomeTabs::iconKeys());

  open();
  // Stands for the user and presses the "flame" button of the dialog. It has to be set before the
  // dialog opens, as the fake navigator calls it then.
  navigator->onDialog = [](QWidget& dialog) {
    for (auto* b : dialog.findChildren<qel::QelButton*>())
      if (b->objectName() == "flame") b->click();
  };
  auto* editor = place(new HomeTabCustomization);
  editor->cards()[1]->openIconDialog();
  settle();
  ASSERT_EQ(navigator->dialogs.size(), 1u);
  // Entry 1 is "Following", the card whose dialog was opened; the icon is stored by its key.
  EXPECT_EQ(tabs()->state().entries[1].icon, "flame");
}

TEST_F(HomePageTest, ATabOutOfViewLoadsItsTimelineWhenFirstShown) {
  open();
  settle();
  auto following = container().read(followingTimelineProvider.notifier());
  // The tab on show has begun to load while the other is untouched, so opening the page costs one
  // timeline and not one for each tab.
  EXPECT_TRUE(following->state().is(TimelineState::Kind::initial));
  EXPECT_FALSE(
      container().read(homeTimelineProvider.notifier())->state().is(TimelineState::Kind::initial));
  view()->controller()->setAnimationValue(2);
  settle();
  EXPECT_FALSE(following->state().is(TimelineState::Kind::initial));
}

TEST_F(HomePageTest, TheBookmarkManagerEditionHomeShowsTheKeptCollections) {
  signIn();
  // Placed directly and not through open(), so the member page stays null and the helpers that
  // read it are not used here.
  auto* zul = place(new HomePageZulhaven);
  QStringList names;
  for (const auto& item : zul->tabView()->items()) names << item.name;
  EXPECT_EQ(names, QStringList({"BookMarks", "MyTweets", "MyFavorites"}));
  // This edition also has its drawer at 0 and starts on the tab after it, so the three collections
  // are pages 1 to 3.
  EXPECT_EQ(zul->tabView()->controller()->index(), 1);
  const auto& pages = zul->tabView()->pages()->pages();
  EXPECT_EQ(pages[1]->objectName(), "BookMarksTimeline");
  EXPECT_EQ(pages[2]->objectName(), "MyTweetsPage");
  EXPECT_EQ(pages[3]->objectName(), "MyLikesPage");
  auto* drawer = qobject_cast<HomeDrawerZulkeep*>(pages[0]);
  ASSERT_NE(drawer, nullptr);
  QStringList titles;
  for (QWidget* card : drawer->entryCards())
    titles << static_cast<qel::QelListTile*>(card)->titleText()->text();
  EXPECT_EQ(titles, QStringList({"My Tweets", "Bookmarks", "Likes", "Settings", "Logout"}));
  // The same back rule and message.
  EXPECT_TRUE(zul->interceptBack());
  EXPECT_EQ(snackBarsWith("press back again to exit plovix"), 1u);
}

}  // namespace
