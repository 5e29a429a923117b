// The shell over the real session services against a local fake service:
// a pasted cookie confirmed by reading the signed-in user, an unconfirmed one
// not kept, and sign-out. No cookie value reaches any output.
#include "output_capture.h"
#include "plovix/components/application/message_host.h"
#include "plovix/components/login/login.h"
#include "plovix/components/login/login_pages.h"
#include "plovix/components/login/session_auth_backend.h"
#include "qel/widgets/qel_button.h"
#include "session/session_fixture.h"
#include "shell_fixture.h"

#include <QLabel>
#include <QLineEdit>

using namespace plovix;

namespace {
// Joins the session services of the base fixture to a shell: the backend is built on the base's
// container, and the shell works through the backend in place of its fake session. Tests call
// open() first, then paste() or their own steps.
struct ShellSession : plovix_test::SessionFixture {
  std::unique_ptr<SessionAuthBackend> session;
  std::unique_ptr<test::ShellFixture> shell;

  void open() {
    start();
    session = std::make_unique<SessionAuthBackend>(*container);
    // The shell runs on the base fixture's clock, so tests advance that clock; the advance() of
    // the shell fixture moves its own clock, which this shell does not use.
    shell = std::make_unique<test::ShellFixture>(true, QSize(1000, 800), SignInWebViewFactory{},
                                                 session.get(), &clock);
    shell->start();
  }
  // Goes through the page's field and submit(), as a user would, and returns before the answer is
  // in, so callers wait for the outcome. The ASSERT leaves only this helper, not the calling test.
  void paste(const QString& cookie) {
    shell->router().goNamed(QStringLiteral("login_cookies"));
    shell->settle();
    auto* page = dynamic_cast<LoginCookie*>(shell->top());
    ASSERT_NE(page, nullptr);
    page->field()->setText(cookie);
    page->submit();
  }
  bool signedIn() const { return session->status() == AuthenticationStatus::authenticated; }

  // The shell holds a plain pointer to the backend and the backend is built on the base's
  // container, so they go in that order, before the base is torn down.
  ~ShellSession() override {
    shell.reset();
    session.reset();
  }
};

void expectNoSecret(const QByteArray& out) {
  for (const char* secret : {"csrf123", "secretTok"})
    EXPECT_FALSE(out.contains(secret)) << "output holds " << secret;
}
}  // namespace

TEST_F(ShellSession, PastedCookieSignsInAndSignOutClearsTheSession) {
  // Made before open(), so that output written during start-up is searched as well.
  plovix_test::OutputCapture capture;
  open();
  EXPECT_EQ(shell->topName(), QStringLiteral("desktop_login_cookie"));
  paste(plovix_test::kCookie);
  // The confirmation is a real request to the local server, which settle() alone does not wait
  // for.
  platform::waitUntil([&] { return shell->topName() == QStringLiteral("home"); });
  EXPECT_TRUE(signedIn());
  EXPECT_EQ(session->user()->id, QStringLiteral("2"));
  EXPECT_EQ(storedCookie(), plovix_test::kCookie);

  auto leaving = shell->shell->logout().logout();
  shell->settle();
  EXPECT_EQ(shell->topName(), QStringLiteral("desktop_login_cookie"));
  // The sign-in page is up at once, and the session is cleared after a delay on the virtual clock.
  clock.advance(std::chrono::milliseconds(300));
  platform::waitUntil([&] { return !signedIn() && !storedCookie(); });
  EXPECT_EQ(webCookies->clears, 1);
  expectNoSecret(capture.text());
}

TEST_F(ShellSession, UnconfirmedCookieIsNotKept) {
  plovix_test::OutputCapture capture;
  // The request itself succeeds with status 200; it is the page's lack of a signed-in user that
  // leaves the cookie unconfirmed.
  server.reply("/home", {200, {}, {}, "<html>no state</html>", "text/html"});
  // The retry dialog is answered "logout".
  bool asked = false;
  navigator->onDialog = [&](QWidget& dialog) {
    asked = true;
    for (auto* b : dialog.findChildren<qel::QelButton*>())
      if (auto* l = qobject_cast<QLabel*>(b->labelWidget()); l && l->text() == "logout") b->click();
  };
  open();
  paste(plovix_test::kCookie);
  // Both conditions are needed: the loading veil is also down before the sign-in begins, and asked
  // shows that the dialog has been reached.
  platform::waitUntil([&] { return asked && !shell->shell->messages().loadingShown(); });
  EXPECT_FALSE(signedIn());
  EXPECT_EQ(shell->topName(), QStringLiteral("login_cookies"));
  EXPECT_FALSE(storedCookie());
  expectNoSecret(capture.text());
}

// Signing out while the credential store refuses to remove the cookie: the
// sign-in page shows, the user is told the cookie is still stored, and the
// sign-out logs the failure instead of passing it on.
TEST_F(ShellSession, SignOutThatCannotRemoveTheCookieSaysSo) {
  std::vector<platform::LogRecord> records;
  auto sub = platform::Logger::root().onRecord(
      [&](const platform::LogRecord& r) { records.push_back(r); });
  open();
  paste(plovix_test::kCookie);
  platform::waitUntil([&] { return shell->topName() == QStringLiteral("home"); });
  // Switched on after the sign-in, so that only the removal at sign-out meets it.
  guardedCredentials->refuseRemove = true;

  auto leaving = shell->shell->logout().logout();
  shell->settle();
  EXPECT_EQ(shell->topName(), QStringLiteral("desktop_login_cookie"));
  clock.advance(std::chrono::milliseconds(300));
  platform::runTask(std::move(leaving));
  EXPECT_FALSE(signedIn());
  // The two sides differ on purpose here: the app counts as signed out while the cookie is still
  // in the store.
  EXPECT_EQ(storedCookie(), plovix_test::kCookie);
  bool told = false;
  for (const auto& bar : navigator->snackBars)
    told = told || bar.text == QString::fromLatin1(kSessionNotRemovedMessage);
  EXPECT_TRUE(told);
  bool logged = false;
  for (const auto& r : records)
    logged = logged || (r.loggerName == "Logout" && r.level == platform::LogLevel::warning &&
                        r.message == "sign-out incomplete");
  EXPECT_TRUE(logged);
}
