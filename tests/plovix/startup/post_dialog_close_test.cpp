// The posting dialog in the running program: after a success, every way of
// closing it empties the compose page and puts the tweet on top of home,
// once, and a second post never goes out.
#include "app_under_test.h"
#include "plovix/components/compose/provider/post_tweet_provider.h"
#include "plovix/components/compose/widgets/compose_page.h"
#include "plovix/components/compose/widgets/compose_text_controller.h"
#include "plovix/components/compose/widgets/post_tweet_dialog.h"
#include "plovix/components/timeline/provider/home_timeline_provider.h"
#include "qel/widgets/qel_button.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>

using namespace plovix;
using plovix_test::AppUnderTest;
using plovix_test::ScriptedReply;

namespace {

QStringList homeTweetIds(const platform::state::ProviderContainer& c) {
  QStringList ids;
  for (const auto& tweet : c.read(homeTimelineProvider).tweets()) ids.append(tweet.id());
  return ids;
}

int creations(const AppUnderTest& t) {
  int n = 0;
  for (const auto& r : t.server_.requests())
    if (r.path.ends_with("/CreateTweet")) ++n;
  return n;
}

// The full-size layer the dialog sits on.
QWidget* popupLayerOf(QWidget* dialog) {
  QWidget* w = dialog;
  while (w->parentWidget() && !qobject_cast<qel::Navigator*>(w->parentWidget()))
    w = w->parentWidget();
  return w;
}

// Home with its tweets, then the compose page holding `text`.
ComposePage* composeOnceHomeIsIn(AppUnderTest& t, const QString& text) {
  t.waitForPage(QStringLiteral("home"));
  platform::state::ProviderContainer& container = t.container();
  platform::waitUntil([&] {
    t.settle();
    return container.exists(homeTimelineProvider) && !homeTweetIds(container).isEmpty();
  });
  t.router().pushNamed(QStringLiteral("compose"));
  t.settle();
  auto* page = t.top()->findChild<ComposePage*>();
  if (!page) page = qobject_cast<ComposePage*>(t.top());
  if (page) page->card()->controller()->setText(text);
  return page;
}

struct CloseCase {
  const char* name;
  std::function<void(PostTweetDialog*, qel::Navigator*)> close;
};

}  // namespace

TEST(PostDialogClose, EveryWayOfClosingASuccessEmptiesComposeAndAddsTheTweetOnce) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  const std::vector<CloseCase> cases{
      {"ok", [](PostTweetDialog* d, qel::Navigator*) { d->okButton()->click(); }},
      {"Esc in the dialog",
       [](PostTweetDialog* d, qel::Navigator*) {
         QWidget* focused = QApplication::focusWidget();
         QTest::keyClick(
             focused && popupLayerOf(d)->isAncestorOf(focused) ? focused : popupLayerOf(d),
             Qt::Key_Escape);
       }},
      // The router takes the back action of the navigator first.
      {"Esc at the navigator",
       [](PostTweetDialog*, qel::Navigator* n) { QTest::keyClick(n, Qt::Key_Escape); }},
      {"the mouse's back button",
       [](PostTweetDialog* d, qel::Navigator*) {
         QTest::mouseClick(popupLayerOf(d), Qt::BackButton, {}, QPoint(5, 5));
       }},
      {"a click outside",
       [](PostTweetDialog* d, qel::Navigator*) {
         QTest::mouseClick(popupLayerOf(d), Qt::LeftButton, {}, QPoint(5, 5));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppUnderTest t;
    ASSERT_TRUE(t.start(QStringLiteral("plovix")));
    platform::state::ProviderContainer& container = t.container();
    auto* page = composeOnceHomeIsIn(t, QStringLiteral("a tweet from the test"));
    ASSERT_TRUE(page);
    QPointer<ComposeTextController> text = page->card()->controller();
    PostTweetButton* post = page->card()->actions()->postButton();
    ASSERT_TRUE(post->enabledForPost());
    post->button()->click();

    auto poster = container.read(postTweetProvider.notifier());
    platform::waitUntil([&] {
      t.settle();
      return poster->state().tweet().has_value();
    });
    const QString id = poster->state().tweet()->id();
    auto* dialog = t.app->window()->findChild<PostTweetDialog*>();
    ASSERT_TRUE(dialog);
    // Drawn whole: the host it sits in grows to the success state's size,
    // the message and "ok" inside it.
    QWidget* host = dialog->parentWidget();
    platform::waitUntil([&] {
      t.settle();
      return host->height() >= dialog->sizeHint().height();
    });
    EXPECT_GE(host->width(), dialog->sizeHint().width());
    const QRect ok(dialog->okButton()->mapTo(host, QPoint()), dialog->okButton()->size());
    EXPECT_TRUE(host->rect().contains(ok));
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("message"));
    ASSERT_TRUE(message);
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    qel::Navigator* navigator = t.router().navigatorOf(t.router().currentBranch());
    c.close(dialog, navigator);
    // The answer reaches the compose page through the event loop.
    try {
      platform::waitUntil(
          [&] {
            t.settle();
            // The closed dialog goes with a deferred delete.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !t.app->window()->findChild<PostTweetDialog*>() &&
                   !t.router().navigatorOf(t.router().currentBranch())->canPop();
          },
          std::chrono::seconds(5));
    } catch (const platform::WaitGuardExpired&) {
    }
    EXPECT_FALSE(t.app->window()->findChild<PostTweetDialog*>());
    const auto home = container.read(homeTimelineProvider).tweets();
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(home.first().id(), id);
    EXPECT_EQ(homeTweetIds(container).count(id), 1);
    EXPECT_EQ(creations(t), 1);
    // Back on the first page of its navigator (compose is a branch of its
    // own on the rail), nothing left to post.
    EXPECT_FALSE(t.router().navigatorOf(t.router().currentBranch())->canPop());
    EXPECT_TRUE(!text || text->text().isEmpty());
  }
}

// While the tweet is being sent the back action leaves the dialog be; when
// the dialog is taken away all the same, the post goes on and its tweet
// still empties the compose page and lands on home, once.
TEST(PostDialogClose, ADialogTakenAwayMidPostStillCountsItsTweetOnce) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  // The creation waits on the server's thread until the test lets it go.
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  std::atomic<bool> asked{false};
  auto let = [&] {
    std::lock_guard lock(mutex);
    release = true;
    released.notify_all();
  };
  AppUnderTest t;
  struct LetGo {
    std::function<void()> let;
    ~LetGo() { let(); }
  } letGo{let};
  t.before = [&](const plovix_test::RecordedRequest& r) -> std::optional<ScriptedReply> {
    if (!r.path.ends_with("/CreateTweet")) return std::nullopt;
    asked = true;
    std::unique_lock lock(mutex);
    released.wait(lock, [&] { return release; });
    return std::nullopt;
  };
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  platform::state::ProviderContainer& container = t.container();
  auto* page = composeOnceHomeIsIn(t, QStringLiteral("sent while the dialog went"));
  ASSERT_TRUE(page);
  QPointer<ComposeTextController> text = page->card()->controller();
  page->card()->actions()->postButton()->button()->click();
  platform::waitUntil([&] {
    t.settle();
    return asked.load();
  });
  auto poster = container.read(postTweetProvider.notifier());
  ASSERT_TRUE(poster->state().isInProgress());
  qel::Navigator* navigator = t.router().navigatorOf(t.router().currentBranch());
  // The back action while it posts does nothing, and Send waits for it.
  QTest::keyClick(navigator, Qt::Key_Escape);
  t.router().back();
  t.settle();
  EXPECT_TRUE(t.app->window()->findChild<PostTweetDialog*>());
  EXPECT_FALSE(page->card()->actions()->postButton()->enabledForPost());
  // Taken away by anything else (a page change), it still counts its tweet.
  navigator->pop();
  t.settle();
  let();
  platform::waitUntil([&] {
    t.settle();
    return poster->state().tweet().has_value();
  });
  const QString id = poster->state().tweet()->id();
  platform::waitUntil([&] {
    t.settle();
    return homeTweetIds(container).contains(id);
  });
  EXPECT_EQ(homeTweetIds(container).count(id), 1);
  EXPECT_EQ(creations(t), 1);
  EXPECT_TRUE(!text || text->text().isEmpty());
  EXPECT_FALSE(t.app->window()->findChild<PostTweetDialog*>());
}
