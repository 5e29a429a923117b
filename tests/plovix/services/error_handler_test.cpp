/*
 * Checks how a failed request turns into something the user can read and act on.
 * twitterErrorMessage maps an exception and an instant to a text with flags, and is tested alone
 * through a table. twitterErrorHandler takes the instant from the container's clock and shows the
 * result as a snack bar, so those tests use a virtual clock and a fake navigator that collects
 * bars and dialogs. The remaining tests cover the message service itself: its toasts, and what it
 * does while no navigator exists.
 */
#include "plovix/core/services/error_handler.h"

#include "navigator_fake.h"
#include "platform/async/clock.h"
#include "platform/async/run_task.h"
#include "platform/http/http_exception.h"
#include "platform/state/container.h"
#include "plovix/core/services/message_service.h"
#include "plovix/core/services/request_errors.h"
#include "plovix/core/services/session_ended.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

using namespace plovix;
using platform::http::HttpErrorKind;
using platform::http::HttpException;
using platform::http::Response;

// The clock stands still at this instant.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);

// Leaves the rate limit header out entirely when no reset is given, so a missing header and an
// unreadable one can be tested apart.
Response answer(int status, std::optional<QByteArray> reset = std::nullopt) {
  Response r;
  r.statusCode = status;
  if (reset) r.headers.set("x-rate-limit-reset", *reset);
  return r;
}

// Wraps the response the way the API client reports a bad status. It is an exception_ptr, so an
// error can sit in a table without being thrown.
std::exception_ptr refused(int status, std::optional<QByteArray> reset = std::nullopt) {
  return std::make_exception_ptr(
      HttpException(HttpErrorKind::badResponse, "refused", {}, answer(status, std::move(reset))));
}

TEST(ErrorTexts, EveryKindOfFailureHasItsText) {
  // 125 seconds is 2 * 60 + 5, shown as "2:05" with the seconds padded to two digits. Below a
  // minute the text counts plain seconds instead.
  const QByteArray in125 = QByteArray::number(1700000000 + 125);
  struct Case {
    const char* what;
    std::exception_ptr error;
    QString text;
    bool info;
  };
  // The info flag marks a rate limit whose end is unknown: header missing, not a number, or out of
  // range. A reset that has passed, or falls exactly on kNow, gives the same text without the
  // flag, because the time was readable. 99999999999999999 does fit into 64 bits, so parsing alone
  // does not rule it out. A null exception_ptr gets the general text.
  const std::vector<Case> cases{
      {"429, reset in 125 s", refused(429, in125),
       "rate limit reached\nplease try again in 2:05 minutes", false},
      {"429, reset in 45 s", refused(429, QByteArray::number(1700000045)),
       "rate limit reached\nplease try again in 45 seconds", false},
      {"429, reset passed", refused(429, "1699999000"),
       "rate limit reached\nplease try again later", false},
      {"429, reset now", refused(429, "1700000000"), "rate limit reached\nplease try again later",
       false},
      {"429, no reset header", refused(429), "rate limit reached\nplease try again later", true},
      {"429, reset not a number", refused(429, "soon"),
       "rate limit reached\nplease try again later", true},
      {"429, reset out of range", refused(429, "99999999999999999"),
       "rate limit reached\nplease try again later", true},
      {"429 of the one-shot client", std::make_exception_ptr(ResponseError(answer(429, in125))),
       "rate limit reached\nplease try again in 2:05 minutes", false},
      {"503", refused(503), "an unexpected error occurred (503)\nplease try again later", false},
      {"answer over the size cap",
       std::make_exception_ptr(HttpException(HttpErrorKind::tooLarge, "large", {})),
       "an unexpected error occurred", false},
      {"404 of the one-shot client", std::make_exception_ptr(ResponseError(answer(404))),
       "an unexpected error occurred (404)\nplease try again later", false},
      {"receive time-out",
       std::make_exception_ptr(HttpException(HttpErrorKind::receiveTimeout, "slow", {})),
       "request timed out\nplease try again later", false},
      {"connect time-out",
       std::make_exception_ptr(HttpException(HttpErrorKind::connectionTimeout, "slow", {})),
       "request timed out\nplease try again later", false},
      {"one-shot time-out", std::make_exception_ptr(TimeoutError()),
       "request timed out\nplease try again later", false},
      {"refused connection",
       std::make_exception_ptr(HttpException(HttpErrorKind::connectionError, "refused", {})),
       "unable to connect to the twitter servers\nplease try again later", false},
      {"parse error", std::make_exception_ptr(std::runtime_error("bad json")),
       "an unexpected error occurred", false},
      {"no error at all", nullptr, "an unexpected error occurred", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(twitterErrorMessage(c.error, kNow), (ErrorMessage{c.text, c.info})) << c.what;
  }
}

// The container keeps the address of the clock, so the clock is declared first and thus destroyed
// last. The navigator is shared, which lets tests read what was shown on it.
struct Shown : ::testing::Test {
  platform::VirtualClock clock{kNow};
  std::shared_ptr<plovix_test::FakeNavigator> navigator =
      std::make_shared<plovix_test::FakeNavigator>();
  platform::state::ProviderContainer container{platform::state::ContainerOptions{
      {rootNavigatorContextProvider.overrideWithValue(navigator)}, {}, &clock}};
  // Builds a Ref by hand, as the handler expects one. It holds the container's core weakly, so the
  // container must outlive it.
  platform::state::Ref ref() const {
    return platform::state::Ref({}, 0, std::weak_ptr(container.core()));
  }
};

TEST_F(Shown, TheHandlerShowsItsTextOnTheClock) {
  // The clock now stands at 1700000080 and the reset is at 1700000125, which leaves 45 seconds.
  // Counting from kNow would give 2:05, and the system time would give no wait at all.
  clock.advance(std::chrono::seconds(80));
  twitterErrorHandler(ref(), refused(429, QByteArray::number(1700000125)));
  ASSERT_EQ(navigator->snackBars.size(), 1u);
  EXPECT_EQ(navigator->snackBars[0].text, "rate limit reached\nplease try again in 45 seconds");
  EXPECT_FALSE(navigator->snackBars[0].action);
}

// Without a reset header the info flag is set, and the handler turns it into an "info" button on
// the bar. Pressing it opens the dialog that explains the limit.
TEST_F(Shown, AnUnknownResetOffersTheRateLimitDialog) {
  twitterErrorHandler(ref(), refused(429));
  ASSERT_EQ(navigator->snackBars.size(), 1u);
  const auto& bar = navigator->snackBars[0];
  ASSERT_TRUE(bar.action);
  EXPECT_EQ(bar.action->label, "info");
  bar.action->onPressed();
  ASSERT_EQ(navigator->dialogs.size(), 1u);
  auto& dialog = *navigator->dialogs[0];
  auto* ok = dialog.widget->findChild<QAbstractButton*>("ok");
  ASSERT_NE(ok, nullptr);
  // The explanation is laid out whole: its text wraps inside the dialog and
  // the button sits below it.
  dialog.widget->resize(dialog.widget->sizeHint());
  dialog.widget->show();
  // Saving a picture does not create missing folders, so the folder is made first.
  QDir().mkpath(PLOVIX_RENDER_DIR);
  EXPECT_TRUE(dialog.widget->grab().save(PLOVIX_RENDER_DIR "/rate_limit_dialog.png"));
  auto* text = dialog.widget->findChild<QLabel*>();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->text().startsWith("Due to limitations from Twitter"));
  // Both corners are mapped into the dialog's coordinates before comparing. A text that did not
  // wrap would reach past the right edge.
  EXPECT_LE(text->mapTo(dialog.widget.get(), text->rect().bottomRight()).x(),
            dialog.widget->width());
  // The button may start no higher than the last pixel row of the text, which is its top plus its
  // height minus 1.
  EXPECT_GE(ok->mapTo(dialog.widget.get(), QPoint(0, 0)).y(),
            text->mapTo(dialog.widget.get(), QPoint(0, 0)).y() + text->height() - 1);
  // Confirming closes the dialog without an answer, so the answer stays invalid.
  ok->click();
  EXPECT_TRUE(dialog.closed);
  EXPECT_FALSE(dialog.answer.isValid());
}

// A refused session, of the API client or the one-shot client, says so and
// offers to sign in again through the path the program installs.
TEST_F(Shown, ARefusedSessionOffersToSignInAgain) {
  int signIns = 0;
  // Overrides are given when a container is built, so this test needs its own. It shares the
  // navigator and the clock with the fixture, so the bars still arrive in the same list.
  platform::state::ProviderContainer withSignIn{platform::state::ContainerOptions{
      {rootNavigatorContextProvider.overrideWithValue(navigator),
       signInAgainProvider.overrideWithValue(SignInAgain([&] { ++signIns; }))},
      {},
      &clock}};
  const platform::state::Ref ref({}, 0, std::weak_ptr(withSignIn.core()));
  // 401 and 403 count as an ended session, and a 401 does so from either client. The third field
  // of the message is what asks for the sign-in button.
  for (const auto& error :
       {refused(401), refused(403), std::make_exception_ptr(ResponseError(answer(401)))}) {
    EXPECT_EQ(twitterErrorMessage(error, kNow),
              (ErrorMessage{"your session has ended\nplease sign in again", false, true}));
    twitterErrorHandler(ref, error);
  }
  ASSERT_EQ(navigator->snackBars.size(), 3u);
  const auto& bar = navigator->snackBars[0];
  EXPECT_EQ(bar.text, "your session has ended\nplease sign in again");
  ASSERT_TRUE(bar.action);
  EXPECT_EQ(bar.action->label, "sign in");
  bar.action->onPressed();
  // Three bars were shown but one button was pressed, so a count of 1 also proves that showing a
  // bar does not start a sign-in by itself.
  EXPECT_EQ(signIns, 1);
}

TEST_F(Shown, NothingIsShownBeforeTheRootNavigatorExists) {
  // Puts the provider in the state it has before the root view is built. The fixture still holds
  // the fake navigator, so the last check can see that nothing reached it.
  container.read(rootNavigatorContextProvider.notifier())->setState(nullptr);
  EXPECT_EQ(container.read(messageServiceProvider).showText("hello"), nullptr);
  twitterErrorHandler(ref(), refused(503));
  EXPECT_TRUE(navigator->snackBars.empty());
}

}  // namespace

namespace {

// Writes each call into one list, with a prefix for its kind, so a single comparison checks texts
// and order together.
struct RecordingOverlay : plovix::ToastOverlay {
  void showToast(const QString& text) override { shown.push_back("toast " + text); }
  void showLoading(const QString& text) override { shown.push_back("loading " + text); }
  void dismiss() override { shown.push_back("dismissed"); }
  std::vector<QString> shown;
};

TEST(Toasts, LoadingWithoutTextSaysLoading) {
  auto overlay = std::make_shared<RecordingOverlay>();
  const plovix::MessageService toasts(nullptr, overlay);
  toasts.showInfoToast("saved");
  // An empty text is replaced by "loading...", which the overlay records as "loading loading..."
  // with its own prefix.
  toasts.showLoading("");
  toasts.showLoading("posting ...");
  // Closing is a task, so it is run to its end before the list is compared.
  platform::runTask(toasts.closeShowLoading());
  // Without an overlay (no root view) toasts are dropped.
  plovix::MessageService(nullptr, nullptr).showInfoToast("dropped");
  EXPECT_EQ(overlay->shown, (std::vector<QString>{"toast saved", "loading loading...",
                                                  "loading posting ...", "dismissed"}));
}

// A text can be dropped without harm, but the caller of a dialog waits for an answer that could
// not come, so this case throws. The container has no override for the navigator here.
TEST(Dialogs, ShowingADialogBeforeTheRootViewFails) {
  platform::state::ProviderContainer container;
  auto dialogs = container.read(plovix::messageServiceProvider);
  EXPECT_THROW(platform::runTask(dialogs.showDialog<bool>(plovix::buildRateLimitReachedDialog)),
               plovix::NoNavigatorError);
}

}  // namespace
