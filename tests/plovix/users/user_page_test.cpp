// The user page against the captured user: the profile, the tabs, follow and
// unfollow with failing calls, the more menu, the buttons over the banner,
// the protected and own pages, and the local lists behind block and mute.

#include "plovix/components/user/widgets/user_page.h"

#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/components/timeline/provider/user_timeline_provider.h"
#include "plovix/core/preferences/translate_preferences.h"
#include "plovix/db/local_database.h"
#include "plovix/db/local_user_lists.h"
#include "qel/animations/animations.h"
#include "qel/theme/theme_scope.h"
#include "qel/theme/velko_theme.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/tab_bar.h"
#include "qel/widgets/tab_view.h"
#include "users_fixture.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>

#include <map>
#include <numeric>

namespace plovix_test {
namespace {

using plovix::UserMoreAction;
using plovix::UserPage;
using plovix::UserPageContent;

// The captured user's id, expected in the timeline requests, the follow calls and the local lists.
// Signing in with it makes the captured profile one's own page.
const QString kId = QStringLiteral("2244994945");

// Elided texts come first and labels after them, not in the order on screen, and hidden widgets
// are included. The result is good for asking whether a text is there, not where or whether it
// shows.
QStringList textsIn(const QWidget* root) {
  QStringList out;
  for (auto* t : root->findChildren<qel::ElidedText*>()) out << t->text();
  for (auto* l : root->findChildren<QLabel*>()) out << l->text();
  return out;
}
// A missing widget reads as an empty string, so a comparison with the expected text fails without
// a null pointer being followed.
QString textOf(const QWidget* root, const char* name) {
  auto* t = root->findChild<qel::ElidedText*>(QString::fromLatin1(name));
  return t ? t->text() : QString();
}
// Reads the label from a property of the button. No button gives an empty string, which equals
// none of the labels the tests expect.
QString labelOf(const UserPageContent* c) {
  return c->relationshipButton() ? c->relationshipButton()->property("labelText").toString()
                                 : QString();
}

struct UserPageTest : UsersFixture {
  // Set by open(), and replaced by each further call.
  UserPage* page = nullptr;
  void SetUp() override {
    UsersFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The first tab's timeline has its answer: the only messages are the
    // page's own.
    if (const auto tweets = readFixture("raw_user_tweets.json"))
      answers["UserTweets"][""] = ownPictures(*tweets);
  }
  // The answer is stored for the operation whatever the name, so a test can open several names
  // with one profile. The name picks the provider: a fresh name gives a page with a load of its
  // own. The returned content can be replaced when the state changes, which is why tests that
  // change something read page->content() again.
  UserPageContent* open(const std::string& answer, const QString& name = "XDevelopers") {
    answers["UserByScreenName"][""] = answer;
    page = shown(new UserPage(*container, name));
    waitFor([&] { return page->content() != nullptr; });
    settle();
    return page->content();
  }
  // The state's own flags, whatever the view shows.
  plovix::RelationshipData relationship() {
    // Needs a loaded profile, since the value is dereferenced without a check; open() waits for
    // that.
    return page->notifier()->state().valueOrNull()->relationship();
  }
  // Replaces the authentication state directly, with no request. Called before open(), so the page
  // is built with this user signed in.
  void signInAs(const QString& id) {
    plovix::UserData::Fields f;
    f.id = id;
    f.screenName = QStringLiteral("someone");
    container->read(plovix::authenticationStateProvider.notifier())
        ->setState(plovix::AuthenticationState::authenticated(plovix::UserData(f)));
  }
};

TEST_F(UserPageTest, ShowsTheCapturedProfileWithItsFourTabs) {
  auto* c = open(user);
  ASSERT_TRUE(c);
  const auto sentUser = sent("UserByScreenName");
  ASSERT_EQ(sentUser.size(), 1u);
  EXPECT_EQ(variablesOf(sentUser[0]).find("screen_name")->asString(), "XDevelopers");

  EXPECT_EQ(textOf(c, "UserPageName"), "Developers");
  auto* handle = c->findChild<QWidget*>("UserPageHandle");
  ASSERT_TRUE(handle);
  EXPECT_EQ(handle->property("handle").toString(), "@XDevelopers");
  // A right click copies the handle and says so.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(1, 1), handle->mapToGlobal(QPoint(1, 1)));
  // sendEvent() delivers the event before it returns, so the clipboard and the message can be
  // checked without waiting.
  QApplication::sendEvent(handle, &menu);
  EXPECT_EQ(QApplication::clipboard()->text(), "@XDevelopers");
  ASSERT_FALSE(navigator->snackBars.empty());
  EXPECT_EQ(navigator->snackBars.back().text, "copied @XDevelopers");
  const QStringList texts = textsIn(c);
  EXPECT_TRUE(texts.contains("127.0.0.1")) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains("docs.x.com"));
  EXPECT_TRUE(texts.contains("Joined December 2013"));
  EXPECT_TRUE(texts.contains("762 following"));
  EXPECT_TRUE(c->findChild<QWidget*>("UserPageBanner"));
  EXPECT_TRUE(c->findChild<QWidget*>("UserPageAvatar"));
  EXPECT_TRUE(c->findChild<QWidget*>("UserPageDescription"));

  // Followed, not following back, not muted.
  EXPECT_EQ(labelOf(c), "Following");
  // These return null when the button was not built, which is what is asked here, not whether it
  // is hidden.
  EXPECT_FALSE(c->followingYouButton());
  EXPECT_FALSE(c->mutedButton());
  ASSERT_TRUE(c->moreButton());
  EXPECT_TRUE(c->backButton());

  // The tab controller and the page view have to agree on the number of tabs; the protected page
  // checks the same pair with one.
  ASSERT_EQ(c->tabController()->length(), 4);
  ASSERT_EQ(c->pages()->pages().size(), 4);
  EXPECT_TRUE(c->followersCount()->isEnabled());
  for (auto* tab : c->findChildren<qel::VelkoTab*>()) EXPECT_TRUE(tab->tabEnabled());
  render(*host, "user_page");
}

TEST_F(UserPageTest, EachTabLoadsItsTimelineOfTheUserOnFirstUse) {
  auto* c = open(user);
  ASSERT_TRUE(c);
  EXPECT_EQ(sent("UserTweets").size(), 1u);  // the first tab is shown at once
  EXPECT_TRUE(sent("UserTweetsAndReplies").empty());
  // Asking for a page builds it. The loop starts at 1 because opening the user page has already
  // built the first tab.
  for (int i = 1; i < 4; ++i) ASSERT_TRUE(c->page(i));
  const char* operations[] = {"UserTweets", "UserTweetsAndReplies", "UserMedia", "Likes"};
  // The tabs' first pages go out in no set order.
  waitFor([&] {
    for (const char* op : operations)
      if (sent(op).empty()) return false;
    return true;
  });
  // The wait above only shows that each operation went out at least once; here a second request
  // for the same tab would fail.
  for (const char* op : operations) {
    const auto requests = sent(op);
    ASSERT_EQ(requests.size(), 1u) << op;
    EXPECT_EQ(variablesOf(requests[0]).find("userId")->asString(), kId.toStdString()) << op;
  }
  c->page(2);  // built once
  EXPECT_EQ(sent("UserMedia").size(), 1u);
}

TEST_F(UserPageTest, AFailedFollowCallPutsBackOnlyTheFlagsItChanged) {
  struct Case {
    const char* name;
    bool isProtected, following, requested, unfollow;
    const char* before;
    const char* during;
  };
  // Each row gives the account's flags, the call to make and the labels before and during it. In
  // the second row a protected account with nothing requested reads "Request", follow() turns that
  // into "Pending" at once, and the refused call brings "Request" back.
  const Case cases[] = {
      {"follow an open account", false, false, false, false, "Follow", "Following"},
      {"request a protected account", true, false, false, false, "Request", "Pending"},
      {"unfollow", false, true, false, true, "Following", "Follow"},
      {"withdraw a pending request", true, false, true, true, "Pending", "Request"},
  };
  int index = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    navigator->snackBars.clear();
    // Makes the service refuse the follow and unfollow calls.
    friendshipStatus = 403;
    // A page of its own per case: a page just left may still be cached.
    auto* c = open(userWith([&](QJsonObject& r) {
                     r["privacy"] = QJsonObject{{"protected", k.isProtected}};
                     // toObject() gives a copy, so the changed object has to be written back
                     // below. Changing only this key keeps the other captured flags.
                     QJsonObject rel = r["relationship_perspectives"].toObject();
                     rel["following"] = k.following;
                     r["relationship_perspectives"] = rel;
                     r["follow_request_sent"] = k.requested;
                   }),
                   QStringLiteral("case%1").arg(index++));
    ASSERT_TRUE(c);
    EXPECT_EQ(labelOf(c), k.before);
    const auto before = relationship();
    // The call is kept and not waited for: the next check wants the new label while the answer is
    // still out.
    auto call = k.unfollow ? page->notifier()->unfollow() : page->notifier()->follow();
    EXPECT_EQ(labelOf(page->content()), k.during);
    // A change made while the call is on its way stays after the failure.
    page->notifier()->mute();
    waitFor([&] { return call.isReady(); });
    settle();
    EXPECT_EQ(labelOf(page->content()), k.before);
    // Compared flag by flag because muting is meant to differ from the earlier state. Putting back
    // the whole state taken before the call would pass these two lines but lose the mute made in
    // between.
    EXPECT_EQ(relationship().following(), before.following());
    EXPECT_EQ(relationship().followingRequested(), before.followingRequested());
    EXPECT_TRUE(relationship().muting());
    EXPECT_EQ(navigator->snackBars.size(), 1u);
    // Requests add up over the rows: the first two both post to create.json. The last one is
    // therefore the one of this row, and the count is not checked.
    const auto posted = sent(k.unfollow ? "friendships/destroy.json" : "friendships/create.json");
    ASSERT_FALSE(posted.empty());
    EXPECT_NE(posted.back().body.find("user_id=" + kId.toStdString()), std::string::npos);
    // The rows use different names but the same user id. A mute left standing could carry over,
    // and the muting check of the next row would then prove nothing.
    page->notifier()->unmute();
  }
}

// The tabs, the relationship button and the profile address take the
// colours of the theme the page is under, also after it changes; the tabs
// sit in the middle of the page.
TEST_F(UserPageTest, TabsButtonsAndAddressFollowTheThemeAndTheTabsAreCentred) {
  // Sets a predefined theme on the host by its index. Widgets dropped through deleteLater() stay
  // children until their deferred delete is delivered, so that is forced here; otherwise the
  // searches below could still find old tabs or buttons.
  auto useTheme = [&](int id) {
    qel::setTheme(
        host.get(),
        qel::VelkoTheme(plovix::predefinedThemeData()[size_t(id)], 0, true, {}, {}).themeData);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  useTheme(1);  // "Dark Ocean" before the page is made
  // The captured account is followed; this one is not, so that the button reads "Follow" and takes
  // the colour checked below.
  auto* c = open(userWith([](QJsonObject& r) {
    QJsonObject rel = r["relationship_perspectives"].toObject();
    rel["following"] = false;
    r["relationship_perspectives"] = rel;
  }));
  ASSERT_TRUE(c);
  // The first round keeps the theme the page was made under, the second changes it while the page
  // is open.
  for (int theme : {1, 0}) {
    SCOPED_TRACE(theme);
    useTheme(theme);
    // Looked up again in each round, after the theme was set, so the colours are compared with the
    // theme now in force.
    const qel::ColorScheme& scheme = qel::themeOf(c).colorScheme;
    const auto tabs = c->findChildren<qel::VelkoTab*>();
    ASSERT_EQ(tabs.size(), 4);
    // The first tab is the selected one, and it carries the primary colours.
    EXPECT_EQ(tabs[0]->colors().card, scheme.primary);
    EXPECT_EQ(tabs[0]->colors().foreground, scheme.onPrimary);
    ASSERT_EQ(labelOf(c), "Follow");
    EXPECT_EQ(c->relationshipButton()->property("labelColor").toUInt(), scheme.onBackground);
    auto* url = c->findChild<QWidget*>("url")->findChild<qel::ElidedText*>();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->textStyle().color, scheme.secondary);

    // Uniting with a null rectangle gives the other one, so span ends up as the box around the
    // four tabs in page coordinates. Tabs from 100 to 499 on a page 600 wide have their centre at
    // 299 against 300; the tolerance of 3 takes up such rounding.
    QRect span;
    for (auto* tab : tabs) span |= QRect(tab->mapTo(c, QPoint(0, 0)), tab->size());
    EXPECT_NEAR(span.center().x(), c->width() / 2, 3);
  }
}

// The back chevron points to the start: left, and right when the page reads
// right to left.
TEST_F(UserPageTest, TheBackChevronPointsToTheStart) {
  // Where the chevron's tip lies against its arms: below 0 left, above 0 right.
  auto pointing = [](QWidget* button) {
    // Judges the icon by its painted pixels, since nothing else tells which way it points. Pixels
    // with a lightness below 90 of 255 count as the chevron.
    const QImage image = button->grab().toImage();
    std::map<int, std::vector<int>> dark;  // row -> columns
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (QColor(image.pixel(x, y)).lightness() < 90) dark[y].push_back(x);
    // Too few dark rows to make out a shape. 0 fails both checks below, so a chevron that was not
    // painted can't pass.
    if (dark.size() < 3) return 0.0;
    auto mean = [](const std::vector<int>& xs) {
      return std::accumulate(xs.begin(), xs.end(), 0.0) / double(xs.size());
    };
    // The tip lies halfway between the first and the last dark row. If that row has no dark pixel,
    // lower_bound() takes the next one that has; the last dark row is never above the middle, so
    // there is one.
    const int middle = (dark.begin()->first + dark.rbegin()->first) / 2;
    auto row = dark.lower_bound(middle);
    // Mean column at the tip less the mean column of the top row. For a chevron to the left with
    // its arm starting at column 14 and its tip at 8 this is -6; mirrored, 8 and 14 give 6.
    return mean(row->second) - mean(dark.begin()->second);
  };
  for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction);
    host->setLayoutDirection(direction);
    // A second name makes the second page load and build anew under the direction just set.
    auto* c = open(user, direction == Qt::LeftToRight ? "XDevelopers" : "XDevelopers2");
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->backButton());
    const double tip = pointing(c->backButton());
    if (direction == Qt::LeftToRight)
      EXPECT_LT(tip, -1);
    else
      EXPECT_GT(tip, 1);
  }
}

TEST_F(UserPageTest, ASuccessfulFollowKeepsItsLabel) {
  friendshipStatus = 200;
  auto* c = open(userWith([](QJsonObject& r) {
    QJsonObject rel = r["relationship_perspectives"].toObject();
    rel["following"] = false;
    r["relationship_perspectives"] = rel;
  }));
  ASSERT_TRUE(c);
  c->onRelationshipTap();
  // This only shows that the call went out; settle() then lets its answer be handled. A refused
  // call would put the label back to "Follow" and show a message.
  waitFor([&] { return sent("friendships/create.json").size() == 1; });
  settle();
  EXPECT_EQ(labelOf(page->content()), "Following");
  EXPECT_TRUE(navigator->snackBars.empty());
}

// A change of what the page's provider watches (here the translation
// language) builds a new notifier and loads again: the page shows that load
// and its taps act on the new notifier.
TEST_F(UserPageTest, AfterAWatchedPreferenceChangesThePageFollowsTheNewNotifier) {
  friendshipStatus = 200;
  auto* c = open(userWith([](QJsonObject& r) {
    QJsonObject rel = r["relationship_perspectives"].toObject();
    rel["following"] = false;
    r["relationship_perspectives"] = rel;
  }));
  ASSERT_TRUE(c);
  EXPECT_EQ(labelOf(c), "Follow");
  const auto provider = plovix::userPageNotifierProvider(QStringLiteral("XDevelopers"));
  const auto first = container->read(provider->notifier());
  // Counted here so that the wait below asks for one load more than before, however many there
  // were.
  const size_t loads = sent("UserByScreenName").size();

  container->read(plovix::translatePreferencesProvider.notifier())->setTranslateLanguage("de");
  // Read again after the change, since reading the provider now gives the rebuilt notifier.
  const auto current = container->read(provider->notifier());
  ASSERT_NE(current, first);
  // The request shows that the new load has begun, the value that it is there; the page's content
  // is waited for separately.
  waitFor([&] { return sent("UserByScreenName").size() > loads && current->state().hasValue(); });
  waitFor([&] { return page->content() != nullptr; });
  settle();
  EXPECT_EQ(page->notifier(), current);

  // Goes through page->content() because c belongs to the load before the change. The tap has to
  // reach the new notifier, which the last check reads directly.
  page->content()->onRelationshipTap();
  waitFor([&] { return sent("friendships/create.json").size() == 1; });
  settle();
  EXPECT_EQ(labelOf(page->content()), "Following");
  EXPECT_TRUE(current->state().valueOrNull()->relationship().following());
}

TEST_F(UserPageTest, TheMenuMutesBlocksOnThisDeviceAndReportOnlyOpensTheAccount) {
  auto* c = open(user);
  ASSERT_TRUE(c);
  // Asks the page for its current content on each call, so the entries are those after the latest
  // change.
  auto texts = [&] {
    QStringList out;
    for (const auto& [text, value] : page->content()->moreMenuEntries()) out << text;
    return out;
  };
  EXPECT_EQ(texts(), (QStringList{"Mute", "Block", "Report"}));
  auto& db = *database;

  // Report: the account's page on the service in the browser, nothing else.
  c->runMoreAction(UserMoreAction::report, false, false);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].scheme(), "https");
  EXPECT_EQ(opened[0].path(), "/XDevelopers");
  // Reporting leaves the relationship and the local block list as they were.
  EXPECT_FALSE(relationship().blocking());
  EXPECT_EQ(db.blackUsers().count(), 0);
  EXPECT_EQ(labelOf(page->content()), "Following");

  // The two flags match the account's mute and block state before the action: neither here, muted
  // but not blocked for the next one.
  c->runMoreAction(UserMoreAction::toggleMute, false, false);
  EXPECT_TRUE(relationship().muting());
  EXPECT_TRUE(page->content()->mutedButton());
  EXPECT_TRUE(plovix::isInLocalUserList(db, plovix::LocalUserList::muted, kId));
  EXPECT_EQ(texts(), (QStringList{"Unmute", "Block", "Report"}));

  page->content()->runMoreAction(UserMoreAction::toggleBlock, true, false);
  EXPECT_TRUE(relationship().blocking());
  // Blocking also drops the follow, and the label goes from "Following" to "Blocked".
  EXPECT_FALSE(relationship().following());
  EXPECT_EQ(labelOf(page->content()), "Blocked");
  EXPECT_TRUE(plovix::isInLocalUserList(db, plovix::LocalUserList::blocked, kId));
  EXPECT_EQ(texts(), (QStringList{"Unmute", "Unblock", "Report"}));
  // Blocked in the theme's error colour.
  EXPECT_TRUE(page->content()->relationshipButton()->property("labelColor").isValid());

  // Reopened, the page still says so: the lists are stored.
  open(user);
  // The answer is still the captured one, which knows nothing of the block, so the label has to
  // come from the stored lists.
  EXPECT_EQ(labelOf(page->content()), "Blocked");
  EXPECT_TRUE(relationship().muting());

  // The relationship button of a blocked account asks first.
  navigator->onDialog = [](QWidget& dialog) {
    // Presses the elevated button, the one that confirms. Without this handler nobody would answer
    // the dialog and the wait below would not end with the account unblocked.
    for (auto* b : dialog.findChildren<qel::QelButton*>())
      if (b->variant() == qel::QelButton::Variant::elevated) b->click();
  };
  page->content()->onRelationshipTap();
  // The unblocking only follows the answer to the dialog, so it may not be done when the tap
  // returns.
  waitFor([&] { return !relationship().blocking(); });
  EXPECT_FALSE(plovix::isInLocalUserList(db, plovix::LocalUserList::blocked, kId));
  ASSERT_EQ(navigator->dialogs.size(), 1u);
  EXPECT_TRUE(textsIn(navigator->dialogs[0]->widget.get()).contains("Unblock @XDevelopers?"));
  // Unblocked: "Follow", though followed before the block.
  EXPECT_EQ(labelOf(page->content()), "Follow");
  page->content()->runMoreAction(UserMoreAction::toggleMute, true, false);
  EXPECT_FALSE(plovix::isInLocalUserList(db, plovix::LocalUserList::muted, kId));
  // Over the whole test no follow or unfollow call was sent, not even when the block dropped the
  // follow.
  EXPECT_TRUE(sent("friendships/create.json").empty());
  EXPECT_TRUE(sent("friendships/destroy.json").empty());
}

TEST_F(UserPageTest, ALocallyBlockedAccountsTweetsLeaveItsTimeline) {
  const auto tweets = readFixture("raw_user_tweets.json");
  if (!tweets) GTEST_SKIP() << "captured answers absent";
  auto provider = plovix::userTimelineProvider(kId);
  // Holds a listener on the timeline until the test ends, as no page shows it yet when it is first
  // read.
  auto holdTimeline = container->listen(*provider, [](const auto&) {});
  auto n = container->read(provider->notifier());
  auto loaded = [&] {
    waitFor([&] { return !n->state().is(plovix::TimelineState::Kind::loading); });
    return idsOf(n->state());
  };
  // Taken before the block, as the number to compare with.
  const auto before = loaded();
  ASSERT_FALSE(before.empty());
  auto* c = open(user);
  ASSERT_TRUE(c);
  c->runMoreAction(UserMoreAction::toggleBlock, false, false);
  // The timeline is loaded again after the block, so the tweets go through the local lists anew.
  auto reload = n->load();
  waitFor([&] { return reload.isReady(); });
  // Fewer is enough: nothing is said about how many tweets have to go.
  EXPECT_LT(loaded().size(), before.size());
  EXPECT_FALSE(toasts->shown.empty());  // "remove N tweets by block"
}

TEST_F(UserPageTest, TheButtonsOverTheBannerHidePast235AndReturnBelowIt) {
  auto* c = open(user);
  ASSERT_TRUE(c);
  struct Step {
    int distance;
    bool shown;
  };
  // The order of the steps matters, because 235 itself changes nothing: the buttons are still
  // shown there on the way down and still hidden on the way back. They go at 236 and return only
  // at 234.
  const Step steps[] = {{100, true}, {235, true}, {236, false}, {235, false}, {234, true}};
  for (const Step& s : steps) {
    c->setScrolled(s.distance);
    EXPECT_EQ(c->appBarButtonsShown(), s.shown) << s.distance;
    // Asked relative to the content, so the result doesn't depend on whether the window is on
    // screen.
    EXPECT_EQ(c->backButton()->isVisibleTo(c), s.shown) << s.distance;
    EXPECT_EQ(c->moreButton()->isVisibleTo(c), s.shown) << s.distance;
  }
}

TEST_F(UserPageTest, TheTweetsTabsScrollToTopButtonComesBackOnTheWayUp) {
  auto* c = open(user);
  ASSERT_TRUE(c);
  auto* timeline = c->page(0);
  ASSERT_TRUE(timeline);
  auto* list = timeline->findChild<qel::LazyList*>();
  ASSERT_TRUE(list);
  // A scroll bar cuts values at its maximum. Until there are more than two screens to scroll, the
  // moves below would stop short, so the list is laid out again until there are.
  platform::waitUntil([&] {
    settle();
    list->layoutNow();
    return list->verticalScrollBar()->maximum() > 2 * host->height();
  });
  auto* toTop = timeline->findChild<qel::ScrollToTop*>();
  ASSERT_TRUE(toTop);
  ASSERT_TRUE(qel::UserScrollDirection::of(list));
  const int h = host->height();
  // Moves in small steps, as a user's scrolling would, so that a direction can be made out. With a
  // height of 600 it goes 0, 50 and so on to 1200, then back from 1200 to 1100 by 20: the button
  // returns while the list is still far from its top.
  for (int y = 0; y <= 2 * h; y += 50) list->verticalScrollBar()->setValue(y);
  EXPECT_FALSE(toTop->shown());
  for (int y = 2 * h; y >= 2 * h - 100; y -= 20) list->verticalScrollBar()->setValue(y);
  EXPECT_TRUE(toTop->shown());
}

TEST_F(UserPageTest, AProtectedAccountNotFollowedShowsThePlaceholder) {
  // Protected and not followed together bring the placeholder. followed_by is set as well, for the
  // "Following You" button checked further down.
  auto* c = open(userWith([](QJsonObject& r) {
    r["privacy"] = QJsonObject{{"protected", true}};
    QJsonObject rel = r["relationship_perspectives"].toObject();
    rel["following"] = false;
    rel["followed_by"] = true;
    r["relationship_perspectives"] = rel;
  }));
  ASSERT_TRUE(c);
  // The placeholder takes the place of the four timelines, and no tweets are asked for.
  EXPECT_EQ(c->pages()->pages().size(), 1);
  EXPECT_EQ(c->tabController()->length(), 1);
  EXPECT_TRUE(c->findChild<QWidget*>("UserProtectedPlaceholder"));
  EXPECT_FALSE(c->followersCount()->isEnabled());
  EXPECT_FALSE(c->followingCount()->isEnabled());
  for (auto* tab : c->findChildren<qel::VelkoTab*>()) EXPECT_FALSE(tab->tabEnabled());
  EXPECT_TRUE(sent("UserTweets").empty());
  EXPECT_EQ(labelOf(c), "Request");
  ASSERT_TRUE(c->followingYouButton());  // follows the signed-in user
  EXPECT_TRUE(textsIn(c).contains("Following You"));
  EXPECT_TRUE(c->findChild<QWidget*>("protected"));
}

TEST_F(UserPageTest, OnesOwnPageHasNoRelationshipButtonsButItsTabs) {
  signInAs(kId);
  auto* c = open(userWith([](QJsonObject& r) { r["privacy"] = QJsonObject{{"protected", true}}; }));
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->isSelf());
  // On one's own page these are not built at all, so both are null.
  EXPECT_FALSE(c->moreButton());
  EXPECT_FALSE(c->relationshipButton());
  EXPECT_EQ(c->pages()->pages().size(), 4);
  EXPECT_TRUE(c->followersCount()->isEnabled());
  // The count is a button that opens the followers of this user; on the protected page above it is
  // disabled.
  c->followersCount()->click();
  ASSERT_EQ(router->pushed.size(), 1u);
  EXPECT_EQ(router->pushed[0].name, "followers");
  EXPECT_EQ(router->pushed[0].path.value("userId"), kId);
}

TEST_F(UserPageTest, AFailedLoadShowsTheErrorAndItsRetryLoadsAgain) {
  // Made without open(), which waits for content: no answer is stored for the profile, so the load
  // fails and there would be none.
  page = shown(new UserPage(*container, "nobody"));
  waitFor([&] { return page->notifier()->state().hasError(); });
  settle();
  EXPECT_TRUE(page->findChild<QWidget*>("UserPageError"));
  EXPECT_TRUE(textsIn(page).contains("Error loading"));
  // The bodies switch through the page's switcher: the profile fades in
  // over the error, which goes once faded out.
  auto* switcher = page->findChild<qel::QelAnimatedSwitcher*>();
  ASSERT_TRUE(switcher);
  ASSERT_TRUE(switcher->child());
  EXPECT_EQ(switcher->child()->objectName(), "UserPageError");
  // A QPointer turns null when its widget is deleted, so the checks below can tell a page still
  // fading out from one that is gone.
  QPointer<QWidget> error = switcher->child();
  // Stored before the retry, so that the second request succeeds.
  answers["UserByScreenName"][""] = user;
  page->notifier()->build();
  waitFor([&] { return page->content() != nullptr; });
  EXPECT_EQ(sent("UserByScreenName").size(), 2u);
  // The switcher already counts the profile as its child while the error is still alive and
  // fading.
  EXPECT_EQ(switcher->child(), page->content());
  EXPECT_TRUE(error) << "the error went without fading out";
  // Ends the fade at once. The old body is removed by a deferred delete, which is delivered by
  // hand before looking at the pointer.
  switcher->finish();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(error);
  // The fade must leave no effect behind on the page that stays.
  EXPECT_FALSE(page->content()->graphicsEffect());
}

}  // namespace
}  // namespace plovix_test
