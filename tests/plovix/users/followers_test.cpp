// Followers and following: the captured followers page, the cursor sent for
// the next page, an empty page ending the list, the user cards and where
// they lead, and one notifier per user while its page is shown.

#include "plovix/components/followers/followers_page.h"
#include "plovix/components/following/following_page.h"
#include "plovix/components/legacy_user/widgets/legacy_user_list.h"
#include "plovix/components/pagination/paginated_users_page.h"
#include "plovix/components/pagination/users_of_provider.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/segments.h"
#include "users_fixture.h"

#include <QMouseEvent>

namespace plovix_test {
namespace {

using UKind = plovix::PaginatedUsersState::Kind;

// Serves both lists from one captured followers answer: `page()` cuts a slice out of it and
// `capturedUsers()` tells how many users there are to slice. The Following tests reuse the same
// body, as a test picks the operation by the key it stores the answer under.
struct Follows : UsersFixture {
  // The captured followers page with its users from `from` to `to` and the
  // given bottom cursor, under the operation's own answer path.
  std::string page(int from, int to, const QString& bottom) const {
    // QJsonObject hands out copies, so each level is taken out by value here and must be put back
    // innermost first at the end; skip one and the edit below it is lost.
    QJsonObject root = parse(followers);
    QJsonObject data = root["data"].toObject();
    QJsonObject u = data["user"].toObject();
    QJsonObject result = u["result"].toObject();
    QJsonObject tl = result["timeline"].toObject();
    QJsonObject inner = tl["timeline"].toObject();
    QJsonArray instructions;
    for (const auto& insValue : inner["instructions"].toArray()) {
      QJsonObject ins = insValue.toObject();
      // Instructions without entries pass through unchanged. In the others, users outside the
      // range and entries that are neither a user nor the bottom cursor are dropped.
      if (ins.contains("entries")) {
        QJsonArray kept;
        int index = 0;
        for (const auto& e : ins["entries"].toArray()) {
          const QString id = e.toObject()["entryId"].toString();
          if (id.startsWith("user-")) {
            // The range is half-open and `index` counts user entries alone, kept or not: `page(2,
            // 4, ...)` keeps the third and fourth user, `page(0, 0, ...)` keeps none.
            if (index >= from && index < to) kept.append(e);
            ++index;
          } else if (id.startsWith("cursor-bottom")) {
            QJsonObject entry = e.toObject();
            QJsonObject content = entry["content"].toObject();
            // The cursor entry stays even when `bottom` is empty; it then carries an empty value.
            content["value"] = bottom;
            entry["content"] = content;
            kept.append(entry);
          }
        }
        ins["entries"] = kept;
      }
      instructions.append(ins);
    }
    inner["instructions"] = instructions;
    tl["timeline"] = inner;
    result["timeline"] = tl;
    u["result"] = result;
    data["user"] = u;
    root["data"] = data;
    return text(root);
  }
  // Sums over all instructions. A missing key on the path reads as an undefined value and then as
  // an empty array, so an answer of another shape counts 0.
  int capturedUsers() const {
    int n = 0;
    const QJsonObject root = parse(followers);
    for (const auto& ins :
         root["data"]["user"]["result"]["timeline"]["timeline"]["instructions"].toArray())
      for (const auto& e : ins.toObject()["entries"].toArray())
        n += e.toObject()["entryId"].toString().startsWith("user-") ? 1 : 0;
    return n;
  }
};

TEST_F(Follows, FollowersAndFollowingPageWithTheirCursorsUntilAnEmptyPage) {
  // The two filled pages below take users 0 to 1 and 2 to 3; with fewer than four captured, the
  // sizes expected later could not be reached.
  ASSERT_GE(capturedUsers(), 4);
  struct Case {
    const char* operation;
    std::function<platform::state::ProviderSubscription()> hold;
    std::function<std::shared_ptr<plovix::PaginatedUsersNotifier>()> notifier;
  };
  const Case cases[] = {
      {"Followers",
       [&] { return container->listen(*plovix::followersProvider("42"), [](const auto&) {}); },
       [&] { return container->read(plovix::followersProvider("42")->notifier()); }},
      {"Following",
       [&] { return container->listen(*plovix::followingProvider("42"), [](const auto&) {}); },
       [&] { return container->read(plovix::followingProvider("42")->notifier()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // Answers are keyed by the cursor a request sends, the first one sending none. So "" gives two
    // users and c1, c1 gives two more and c2, and c2 gives no users but still a cursor, c3.
    answers[c.operation][""] = page(0, 2, "c1");
    answers[c.operation]["c1"] = page(2, 4, "c2");
    answers[c.operation]["c2"] = page(0, 0, "c3");
    // The subscription is kept in a local for the whole round, as no page is open here to listen
    // to the provider; its callback has nothing to do.
    auto hold = c.hold();
    auto n = c.notifier();
    waitFor([&] { return n->state().is(UKind::data); });
    EXPECT_EQ(n->state().data()->size(), 2);
    EXPECT_EQ(cursorOf(sent(c.operation).back()), "");
    for (const char* cursor : {"c1", "c2"}) {
      clock.advance(std::chrono::seconds(2));
      const size_t before = sent(c.operation).size();
      n->loadMore();
      // The state is already data before `loadMore()`, so the request is awaited first; the wait
      // for data alone could pass before anything was asked.
      waitFor([&] { return sent(c.operation).size() == before + 1; });
      waitFor([&] { return n->state().is(UKind::data); });
      EXPECT_EQ(cursorOf(sent(c.operation).back()), cursor);
      EXPECT_EQ(variablesOf(sent(c.operation).back()).find("userId")->asString(), "42");
    }
    // The empty page ended the list though it carried a cursor.
    EXPECT_EQ(n->state().data()->size(), 4);
    EXPECT_FALSE(n->state().canLoadMore());
    // The clock moves on as before the earlier loads, so that a request held back here is due to
    // the ended list and not to the time between calls.
    clock.advance(std::chrono::seconds(2));
    n->loadMore();
    settle();
    // The first page, c1 and c2 make three requests; c3 is never sent.
    EXPECT_EQ(sent(c.operation).size(), 3u);
  }
}

TEST_F(Follows, ThePagesShowTheUsersAsCardsUnderTheirTitles) {
  struct Case {
    const char* operation;
    std::function<plovix::PaginatedUsersPage*()> open;
    const char* title;
  };
  const Case cases[] = {
      {"Followers", [&] { return plovix::followersPage(*container, "42"); }, "Follower"},
      {"Following", [&] { return plovix::followingPage(*container, "42"); }, "Following"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    answers[c.operation][""] = page(0, 3, "");
    auto* view = shown(c.open());
    waitFor([&] { return view->rows().size() == 3; });
    bool titled = false;
    // The whole text is compared, so a label that merely contains the title does not count.
    for (auto* l : view->findChildren<QLabel*>()) titled |= l->text() == c.title;
    EXPECT_TRUE(titled);
    // The cards keep the base spacing from the sides, as the other lists do.
    auto* list = view->findChild<plovix::LegacyUserList*>();
    ASSERT_TRUE(list);
    const int base = static_cast<int>(qel::spacingOf(list).base);
    for (auto* row : view->rows()) {
      EXPECT_TRUE(qobject_cast<plovix::LegacyUserCard*>(row));
      // Rows are measured in viewport coordinates, since their own positions are relative to their
      // parent widget.
      const QRect at(row->mapTo(list->viewport(), QPoint(0, 0)), row->size());
      EXPECT_GE(at.left(), base);
      // `QRect::right()` is the last column inside the rectangle, hence the extra 1: in a viewport
      // 600 wide with a base of 16, a row may reach column 583.
      EXPECT_LE(at.right(), list->viewport()->width() - 1 - base);
    }
  }
}

TEST_F(Follows, AnEmptyFirstPageSaysSoAndAFailureOffersARetry) {
  // The page has a cursor but no users; the state must still become noData, not data with an empty
  // list.
  answers["Followers"][""] = page(0, 0, "c1");
  auto* view = shown(plovix::followersPage(*container, "7"));
  auto n = container->read(plovix::followersProvider("7")->notifier());
  waitFor([&] { return n->state().is(UKind::noData); });
  settle();
  EXPECT_TRUE(view->rows().isEmpty());
  EXPECT_TRUE(view->findChild<qel::SliverFillInfoMessage*>());

  // No answer is set for Following in this test, which relies on that load failing.
  auto* following = shown(plovix::followingPage(*container, "7"));
  auto f = container->read(plovix::followingProvider("7")->notifier());
  waitFor([&] { return f->state().is(UKind::error); });
  settle();
  EXPECT_TRUE(following->findChild<qel::SliverFillLoadingError*>());
  // One message in total: the failure reports itself once, and the empty followers page before it
  // adds none.
  EXPECT_EQ(navigator->snackBars.size(), 1u);
}

TEST_F(Follows, TheCardsOpenTheUserAndTheirCounts) {
  answers["Followers"][""] = page(0, 3, "");
  auto* view = shown(plovix::followersPage(*container, "42"));
  auto n = container->read(plovix::followersProvider("42")->notifier());
  waitFor([&] { return n->state().is(UKind::data); });
  settle();
  render(*host, "followers_page");
  ASSERT_FALSE(view->rows().isEmpty());
  auto* card = qobject_cast<plovix::LegacyUserCard*>(view->rows()[0]);
  ASSERT_TRUE(card);
  // The whole card is one tap target, its description too.
  auto* description = card->findChild<QWidget*>("description");
  ASSERT_TRUE(description);
  // The point is in the description's own coordinates, and both events go straight to that widget,
  // so the tap works only if the description lets it through to the card or handles it itself.
  const QPointF at(4, description->height() / 2.0);
  const QPointF global = description->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(description, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(description, &release);
  auto* counts = card->findChild<plovix::LegacyUserConnectionsCount*>();
  ASSERT_TRUE(counts);
  counts->followersButton()->click();
  counts->followingButton()->click();
  // One route for each click, in click order: description, followers count, following count. The
  // assertion also guards the indexing below.
  ASSERT_EQ(router->pushed.size(), 3u);
  EXPECT_EQ(router->pushed[0].name, "user");
  EXPECT_EQ(router->pushed[0].path.value("screenName"), card->user().screenName());
  EXPECT_EQ(router->pushed[1].name, "followers");
  EXPECT_EQ(router->pushed[1].path.value("userId"), card->user().id());
  EXPECT_EQ(router->pushed[2].name, "following");
}

TEST_F(Follows, TwoPagesOfOneUsersFollowersShareOneNotifier) {
  answers["Followers"][""] = page(0, 2, "");
  auto* a = plovix::followersPage(*container, "5");
  auto* b = plovix::followersPage(*container, "5");
  // These pages are not passed to `shown()`, so the test owns and deletes them.
  std::unique_ptr<QWidget> ownA(a), ownB(b);
  auto n = container->read(plovix::followersProvider("5")->notifier());
  waitFor([&] { return n->state().is(UKind::data); });
  // Two separate notifiers would each have loaded the first page, giving two requests.
  EXPECT_EQ(sent("Followers").size(), 1u);
}

TEST_F(Follows, AnUnavailableUserIsLeftOut) {
  // The second user of the page becomes a suspended account.
  QJsonObject root = parse(page(0, 3, ""));
  QJsonObject data = root["data"].toObject();
  QJsonObject u = data["user"].toObject();
  QJsonObject result = u["result"].toObject();
  QJsonObject tl = result["timeline"].toObject();
  QJsonObject inner = tl["timeline"].toObject();
  QJsonArray instructions = inner["instructions"].toArray();
  for (int i = 0; i < instructions.size(); ++i) {
    QJsonObject ins = instructions[i].toObject();
    QJsonArray es = ins["entries"].toArray();
    for (int j = 0; j < es.size(); ++j) {
      QJsonObject e = es[j].toObject();
      // `j` counts entries, not users. `page()` has left just users and the bottom cursor, so with
      // the users first, index 1 is the second user; the prefix check keeps a cursor from being
      // rewritten.
      if (e["entryId"].toString().startsWith("user-") && j == 1) {
        QJsonObject content = e["content"].toObject();
        QJsonObject item = content["itemContent"].toObject();
        // The user's result is replaced whole while its entry stays, so the parser still meets
        // three user entries, one of them without a user to read.
        item["user_results"] = QJsonObject{
            {"result", QJsonObject{{"__typename", "UserUnavailable"}, {"reason", "Suspended"}}}};
        content["itemContent"] = item;
        e["content"] = content;
        es[j] = e;
      }
    }
    ins["entries"] = es;
    instructions[i] = ins;
  }
  inner["instructions"] = instructions;
  tl["timeline"] = inner;
  result["timeline"] = tl;
  u["result"] = result;
  data["user"] = u;
  root["data"] = data;
  answers["Followers"][""] = text(root);
  auto* view = shown(plovix::followersPage(*container, "9"));
  auto n = container->read(plovix::followersProvider("9")->notifier());
  // Waits for the end of loading rather than for data, so an error or an empty result fails at the
  // next line instead of in the wait.
  waitFor([&] { return !n->state().is(UKind::loading); });
  ASSERT_TRUE(n->state().is(UKind::data));
  EXPECT_EQ(n->state().data()->size(), 2);
  // The unavailable account must be dropped, not kept as a user with a blank id.
  for (const auto& user : *n->state().data()) EXPECT_FALSE(user.id().isEmpty());
  settle();
  EXPECT_EQ(view->rows().size(), 2);
}

}  // namespace
}  // namespace plovix_test
