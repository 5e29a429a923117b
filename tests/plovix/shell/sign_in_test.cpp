// Sign-in and sign-out, the cookie page, the web-view sign-in poll and the
// web view page. No cookie value may reach any output.
#include "../../qel/widget_support.h"
#include "fake_server.h"
#include "output_capture.h"
#include "platform/async/run_task.h"
#include "platform/http/web_url.h"
#include "platform/state/container.h"
#include "plovix/components/application/message_host.h"
#include "plovix/components/application/shell_navigator_context.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/login/login.h"
#include "plovix/components/login/login_pages.h"
#include "plovix/components/webview/webview_page.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/popup_menu.h"
#include "qel/widgets/qel_button.h"
#include "shell_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace plovix;
using plovix::test::ShellFixture;

namespace {
// Holds both names that cookieHasSession() asks for, ct0 and auth_token, beside one it does not
// need. The two values are distinctive, so finding either in the output can only mean the cookie
// was written there.
const QString kCookie = QStringLiteral("guest_id=v1; ct0=csrfsecret123; auth_token=tokensecret456");
const SignedInUser kUser{
    QStringLiteral("42"), QStringLiteral("example_user"), QStringLiteral("Example"), {}};

void expectNoSecret(const QByteArray& out) {
  for (const char* secret : {"csrfsecret123", "tokensecret456"})
    EXPECT_FALSE(out.contains(secret)) << "output holds " << secret;
}

// Drives the task to its end and hands back its result, so a test can check a coroutine like a
// plain call.
bool run(QCoro::Task<bool> task) { return platform::runTask(std::move(task)); }

// A sign-in window that hands out the cookies it was given.
class FakeWebView final : public SignInWebView {
 public:
  QString cookies;
  QUrl opened;
  bool open_ = false;
  int reads = 0;
  void open(const QUrl& url) override {
    opened = url;
    open_ = true;
    // The address reported back carries a query and a fragment that were not in the one opened,
    // which lets the poll test check that neither reaches the output.
    emit urlRequested(QUrl(url.toString() + QStringLiteral("?token=abc#frag")));
  }
  QString cookieHeader() const override {
    // The interface makes this method const, but the count of reads is what shows when the poll
    // makes an attempt.
    ++const_cast<FakeWebView*>(this)->reads;
    return cookies;
  }
  void close() override {
    // A second close does nothing, so closed() is emitted once for each opening. The flag drops
    // before the signal, so a slot that asks isOpen() or closes again already finds the window
    // shut.
    if (!open_) return;
    open_ = false;
    emit closed();
  }
  bool isOpen() const override { return open_; }
};

// The shell with a fake sign-in window, on the "desktop_login" page.
struct WebViewSignIn {
  // Becomes null by itself when the window is deleted, so tests can ask after the sign-in whether
  // it is still there.
  QPointer<FakeWebView> view;
  QSize asked;
  QString title;
  std::unique_ptr<ShellFixture> f;
  LoginDesktopPage* page = nullptr;

  WebViewSignIn() {
    SignInWebViewFactory factory;
    factory.available = [] { return true; };
    // The lambda keeps this, so the object has to stay where it was built; copying or moving it
    // would leave the factory writing to the old one.
    factory.create = [this](int w, int h, const QString& t, const QString&) -> SignInWebView* {
      asked = {w, h};
      title = t;
      view = new FakeWebView;
      return view;
    };
    f = std::make_unique<ShellFixture>(true, QSize(1000, 800), factory);
    f->startReady(false);
    f->router().goNamed(QStringLiteral("desktop_login"));
    f->settle();
    // Null when another page is on top. ASSERT cannot be used in a constructor, so each test
    // checks the pointer itself before using it.
    page = dynamic_cast<LoginDesktopPage*>(f->top());
  }
};
}  // namespace

// Each of the three texts with a control character also holds both names, so the character alone
// is what gets them refused.
TEST(SignIn, CookieMustNameBothSessionCookies) {
  EXPECT_TRUE(cookieHasSession(kCookie));
  EXPECT_FALSE(cookieHasSession(QStringLiteral("ct0=abc")));
  EXPECT_FALSE(cookieHasSession(QString()));
  // A line break or control character would become a header of its own.
  for (const char* text :
       {"ct0=X\nX-Injected: yes; auth_token=Y", "ct0=X; auth_token=Y\r", "ct0=X\x01; auth_token=Y"})
    EXPECT_FALSE(cookieHasSession(QString::fromUtf8(text))) << text;
  // Plain substring tests: "ct0" inside another cookie's value counts.
  EXPECT_TRUE(cookieHasSession(QStringLiteral("x=ct0; auth_token=1")));
}

TEST(SignIn, ConfirmedCookieIsStoredWithTheUser) {
  plovix_test::OutputCapture capture;
  test::FakeAuth auth;
  auth.acceptsWith = kUser;
  Login login(auth, {}, {});
  EXPECT_TRUE(run(login.loginByCookies(kCookie)));
  EXPECT_EQ(auth.status(), AuthenticationStatus::authenticated);
  // A record reads cookie|id|name. The cookie is stored twice: first with both fields empty, then
  // again as "|42|Example" once the user is known.
  EXPECT_EQ(auth.records,
            (QStringList{kCookie + QStringLiteral("||"), kCookie + QStringLiteral("|42|Example")}));
  EXPECT_EQ(auth.user()->id, QStringLiteral("42"));
  const QByteArray out = capture.text();
  // Shows that the capture does receive the log, without which finding no secret in it would prove
  // nothing.
  EXPECT_TRUE(out.contains("logging in"));
  expectNoSecret(out);
}

TEST(SignIn, UnconfirmedCookieIsNotKept) {
  plovix_test::OutputCapture capture;
  test::FakeAuth auth;  // reading the user fails
  QStringList shown;
  QStringList logged;
  auto sub =
      platform::Logger::root().onRecord([&](const platform::LogRecord& r) { logged << r.message; });
  ServiceAddresses addresses;
  addresses.troubleshootingUrl = QStringLiteral("http://127.0.0.1:9/help");
  Login login(auth, addresses, [&](const QString& t) { shown << t; });
  EXPECT_FALSE(run(login.loginByCookies(kCookie)));
  EXPECT_EQ(auth.status(), AuthenticationStatus::unauthenticated);
  EXPECT_TRUE(auth.cleared);
  // Not even the first record, the one with empty id and name, was made: the cookie is stored only
  // after the user could be read.
  EXPECT_TRUE(auth.records.isEmpty());
  EXPECT_EQ(shown, QStringList{QStringLiteral("authentication failed, please try again")});
  EXPECT_TRUE(logged.contains(
      QStringLiteral("login failed\n\nIf this issue is persistent, see\nhttp://127.0.0.1:9/help")));
  // Without both names nothing happens at all.
  auth.cleared = false;
  EXPECT_FALSE(run(login.loginByCookies(QStringLiteral("ct0=only1234"))));
  // Still the one attempt from above: a cookie without both names is turned away before the
  // session backend is asked.
  EXPECT_EQ(auth.logins, 1);
  EXPECT_FALSE(auth.cleared);
  expectNoSecret(capture.text());
}

// Takes one page through its checks in order: length and characters in the page itself, then the
// two names, then the service's answer. The login count shows how far each text got.
TEST(SignIn, CookiePageChecksLengthSignsInAndNeverGoesBack) {
  plovix_test::OutputCapture capture;
  ShellFixture f;
  f.startReady(false);
  f.router().goNamed(QStringLiteral("login_cookies"));
  f.settle();
  auto* page = dynamic_cast<LoginCookie*>(f.top());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->field()->echoMode(), QLineEdit::Password);
  // One short of the limit: 9 characters are refused by the page, while the 10 used further down
  // pass this check.
  page->field()->setText(QStringLiteral("123456789"));  // 9 characters
  page->submit();
  EXPECT_EQ(f.shell->messages().currentMessage(), QStringLiteral("invalid Value"));
  EXPECT_EQ(f.auth.logins, 0);

  // A pasted cookie with a line break in it.
  page->field()->setText(QStringLiteral("ct0=X\nX-Injected: yes; auth_token=Y"));
  // Long enough and with both names in it, so the line break is the only reason left for the
  // refusal.
  page->submit();
  EXPECT_EQ(f.shell->messages().currentMessage(), QStringLiteral("invalid Value"));
  EXPECT_EQ(f.auth.logins, 0);

  page->field()->setText(QStringLiteral("1234567890"));  // long enough, lacks the names
  page->submit();
  f.settle();
  // A different message from the two before: the page let the text through and the sign-in itself
  // failed, so the toast is shown although the backend was not called.
  EXPECT_EQ(f.shell->messages().currentToast(), QStringLiteral("Login error, Please try again "));
  EXPECT_EQ(f.auth.logins, 0);

  page->field()->setText(kCookie);  // the service does not accept it
  page->submit();
  f.settle();
  EXPECT_EQ(f.auth.logins, 1);
  EXPECT_TRUE(f.auth.records.isEmpty());
  // The veil must come down on failure too, or the user could not reach the field to try again.
  EXPECT_FALSE(f.shell->messages().loadingShown());
  // Both stay on screen: the reason as a snack bar, the page's toast above it.
  EXPECT_EQ(f.shell->messages().currentMessage(),
            QStringLiteral("authentication failed, please try again"));
  EXPECT_EQ(f.shell->messages().currentToast(), QStringLiteral("Login error, Please try again "));

  f.auth.acceptsWith = kUser;
  // Submitted without setting the text again: a failed attempt leaves the cookie in the field.
  page->submit();
  f.settle();
  EXPECT_EQ(f.topName(), QStringLiteral("home"));
  EXPECT_EQ(f.auth.records.last(), kCookie + QStringLiteral("|42|Example"));
  expectNoSecret(capture.text());
}

// The page is pushed, so there is an entry below it that an ordinary back would return to; Esc
// leads to the login page instead.
TEST(SignIn, CookiePageBackLeadsToTheStartPage) {
  ShellFixture f;
  f.startReady(false);
  f.router().pushNamed(QStringLiteral("login_cookies"));
  f.settle();
  ASSERT_TRUE(f.router().canPop());
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Sent straight to the page, so the test does not depend on which widget has the keyboard's
  // focus.
  QApplication::sendEvent(f.top(), &esc);
  f.settle();
  EXPECT_EQ(f.topName(), QStringLiteral("login"));
}

// The cookie page's title stands beside the back arrow in either reading
// direction; an English title in an Arabic interface is not pushed to the
// far side.
TEST(SignIn, CookiePageTitleSitsBesideTheBackArrow) {
  for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    ShellFixture f;
    // Set before the start, so that the pages are built under this direction.
    f.shell->setLayoutDirection(direction);
    f.startReady(false);
    f.router().goNamed(QStringLiteral("login_cookies"));
    f.settle();
    QWidget* page = f.top();
    ASSERT_NE(page, nullptr);
    QLabel* title = nullptr;
    for (auto* label : page->findChildren<QLabel*>())
      if (label->text() == QStringLiteral("Login Twitter By Cookies")) title = label;
    ASSERT_NE(title, nullptr);
    // Item 0 is the arrow in both directions: a layout keeps its items in logical order and
    // mirrors only where they are placed.
    auto* back =
        qobject_cast<qel::QelButton*>(title->parentWidget()->layout()->itemAt(0)->widget());
    ASSERT_NE(back, nullptr);
    // Both rectangles are brought into the page's coordinates, since a widget's own position is
    // relative to its parent.
    const QRect t(title->mapTo(page, QPoint()), title->size());
    const QRect b(back->mapTo(page, QPoint()), back->size());
    // Mirrored, the arrow lies in the right half and the title ends to its left, so the gap is
    // measured from the title's right edge to the arrow's left. The other branch measures the same
    // gap the other way round, and both allow less than 40 pixels.
    if (direction == Qt::RightToLeft) {
      EXPECT_GT(b.left(), page->width() / 2);
      EXPECT_LE(t.right(), b.left());
      EXPECT_LT(b.left() - t.right(), 40);
    } else {
      EXPECT_LT(b.right(), page->width() / 2);
      EXPECT_GE(t.left(), b.right());
      EXPECT_LT(t.left() - b.right(), 40);
    }
    // A label stretched across the bar would pass the checks above while its text stood at the far
    // end, so its width is held to that of the text, with 2 pixels to spare.
    EXPECT_LE(t.width(), title->sizeHint().width() + 2) << "sized to its text";
  }
}

TEST(SignIn, LogoutShowsTheStartPageThenClearsTheSession) {
  ShellFixture f;
  f.startReady(true);
  // The task begins running at the call, so settling is enough to bring up the sign-in page while
  // the rest of it waits on the clock.
  auto task = f.shell->logout().logout();
  f.settle();
  EXPECT_EQ(f.topName(), QStringLiteral("desktop_login_cookie"));
  // The page changes first and the session is cleared 300 ms later; at this point the backend has
  // not been asked to sign out.
  EXPECT_EQ(f.auth.logouts, 0);
  f.advance(std::chrono::milliseconds(300));
  EXPECT_EQ(f.auth.logouts, 1);
  EXPECT_EQ(f.auth.status(), AuthenticationStatus::unauthenticated);
}

// Follows the poll along the virtual clock: the window opens 500 ms after the press, the first
// read comes 7000 ms after that, and a further read falls within the next 4 s. A read without
// cookies makes no login attempt.
TEST(SignIn, WebViewPollSignsInOnceAndStops) {
  plovix_test::OutputCapture capture;
  WebViewSignIn w;
  ASSERT_NE(w.page, nullptr);
  ShellFixture& f = *w.f;
  LoginDesktopPage* page = w.page;
  page->startSignIn();
  EXPECT_FALSE(w.view);  // the content slides away first
  f.advance(std::chrono::milliseconds(500));
  ASSERT_TRUE(w.view);
  FakeWebView* view = w.view;
  EXPECT_EQ(w.asked, QSize(1280, 720));
  EXPECT_EQ(w.title, QStringLiteral("twitter login"));
  EXPECT_EQ(view->opened, QUrl(QStringLiteral("http://127.0.0.1:9/login")));
  // One millisecond short of the first attempt, so the next step of 1 ms pins the delay at exactly
  // 7000.
  f.advance(std::chrono::milliseconds(6999));
  EXPECT_EQ(view->reads, 0);
  f.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(view->reads, 1);  // the first attempt, 7 s in: no cookies yet
  EXPECT_EQ(f.auth.logins, 0);
  view->cookies = kCookie;
  f.auth.acceptsWith = kUser;
  f.advance(std::chrono::seconds(4));
  EXPECT_EQ(f.auth.logins, 1);
  EXPECT_EQ(f.topName(), QStringLiteral("home"));
  // Either end is accepted: the window deleted, which empties the QPointer, or still there but
  // closed.
  EXPECT_FALSE(w.view && w.view->isOpen());
  f.advance(std::chrono::seconds(20));
  EXPECT_EQ(f.auth.logins, 1);  // no attempt after the success
  const QByteArray out = capture.text();
  // The line break directly after /login shows that the address was logged with its query and
  // fragment cut off.
  EXPECT_TRUE(out.contains("url: http://127.0.0.1:9/login\n"));
  EXPECT_FALSE(out.contains("token=abc"));
  expectNoSecret(out);
}

TEST(SignIn, ClosingTheWebViewEndsThePoll) {
  WebViewSignIn w;
  ASSERT_NE(w.page, nullptr);
  ShellFixture& f = *w.f;
  LoginDesktopPage* page = w.page;
  page->startSignIn();
  EXPECT_TRUE(page->started());
  f.advance(std::chrono::milliseconds(500));
  ASSERT_TRUE(w.view);
  // Emits closed(), the signal by which the page learns that the window has gone without a
  // sign-in.
  w.view->close();
  f.settle();
  EXPECT_FALSE(page->started());  // the controls are back
  f.advance(std::chrono::seconds(30));
  EXPECT_EQ(f.auth.logins, 0);
}

// The fixture's default factory is empty, so there is no window to open. The page must not enter
// its started state then, as no closed() would ever come to bring the controls back.
TEST(SignIn, WithoutWebViewTheButtonDoesNothing) {
  ShellFixture f;
  f.startReady(false);
  f.router().goNamed(QStringLiteral("desktop_login"));
  f.settle();
  auto* page = dynamic_cast<LoginDesktopPage*>(f.top());
  ASSERT_NE(page, nullptr);
  page->startSignIn();
  EXPECT_FALSE(page->started());
}

TEST(WebView, FreshPageAndAddresses) {
  platform::state::ProviderContainer container;
  WebviewPage page(container, QStringLiteral("https://example.com/a"));
  EXPECT_EQ(page.state(), (WebViewState{QStringLiteral("https://example.com/a"), false, false,
                                        std::nullopt, false, 0}));
  EXPECT_EQ(page.state().toString(),
            QStringLiteral("WebViewState(currentUrl: https://example.com/a, canGoBack: false, "
                           "canGoForward: false, title: null, loading: false, progress: 0)"));
  // "share url" hands the page's address to the share function.
  std::vector<QString> shared;
  // The provider is looked up by the same address the page was built with, and the actions work on
  // the notifier found there.
  WebViewActions actions(
      container.read(webViewProvider(QStringLiteral("https://example.com/a"))->notifier()),
      [&](const QString& text) { shared.push_back(text); });
  actions.act(WebViewAction::share);
  EXPECT_EQ(shared, std::vector<QString>{QStringLiteral("https://example.com/a")});
  EXPECT_TRUE(platform::isWebUrl(QStringLiteral("http://127.0.0.1:9/")));
  EXPECT_FALSE(platform::isWebUrl(QStringLiteral("file:///etc/passwd")));
  EXPECT_FALSE(platform::isWebUrl(QStringLiteral("javascript:alert(1)")));
}

// The page's menu opens over its button: a row of back, forward and reload,
// offered where the view can go, and "share url", which hands on the page's
// address. A disabled entry leaves the menu open; a pick closes it first.
TEST(WebView, TheMenuOffersMovesInARowAndShare) {
  using namespace qel::test;
  auto root = host(themeFor(freshSky()), {600, 800});
  auto* nav = new qel::Navigator(root.get());
  nav->setGeometry(root->rect());
  const QString url = QStringLiteral("https://example.com/a");
  auto notifier = std::make_shared<WebViewStateNotifier>(url);
  std::vector<QString> shared;
  // Set when the navigator builds the page, not here, so it is checked after the push before
  // anything clicks on it.
  WebViewActions* actions = nullptr;
  qel::QelPage page{QStringLiteral("web"),
                    [&] {
                      auto* w = new QWidget;
                      actions = new WebViewActions(
                          notifier, [&](const QString& text) { shared.push_back(text); });
                      actions->setParent(w);
                      // Placed 10 pixels from the top, the value the menu's own top edge is
                      // compared with below.
                      actions->move(540, 10);
                      return w;
                    },
                    true, false, qel::PageRouteType::slide};
  nav->push(page.createRoute(250));
  nav->completeTransitions();
  settle(root.get());
  ASSERT_NE(actions, nullptr);
  auto drain = [] {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  };
  // Gives null when the click left something other than a popup menu on top, so each caller checks
  // the result.
  auto open = [&] {
    click(actions);
    nav->completeTransitions();
    settle(root.get());
    return qobject_cast<qel::PopupMenuRoute*>(nav->currentRoute());
  };
  // The first item is the row holding the three buttons, found by object name. An item list
  // without a row would give a null pointer here, which is why the size is checked before the
  // first use.
  auto entry = [&](qel::PopupMenuRoute* menu, const char* name) {
    return menu->items().value(0)->findChild<qel::QelButton*>(QString::fromLatin1(name));
  };

  qel::PopupMenuRoute* menu = open();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items().size(), 2);
  ASSERT_TRUE(entry(menu, "arrow_back") && entry(menu, "arrow_forward") && entry(menu, "refresh"));
  EXPECT_FALSE(entry(menu, "arrow_back")->isEnabled());  // a fresh page goes nowhere yet
  EXPECT_FALSE(entry(menu, "arrow_forward")->isEnabled());
  EXPECT_TRUE(entry(menu, "refresh")->isEnabled());
  EXPECT_EQ(menu->content()->geometry().top(), 10);  // over the button, its top at the button's
  click(entry(menu, "arrow_back"));
  drain();
  EXPECT_EQ(nav->currentRoute(), menu);

  auto* share = qobject_cast<qel::QelPopupMenuListTile*>(menu->items().value(1));
  ASSERT_NE(share, nullptr);
  click(share);
  nav->completeTransitions();
  drain();
  // Only the address is compared: the closed menu may already have been deleted, so it must not be
  // used any more.
  EXPECT_NE(nav->currentRoute(), menu);
  EXPECT_EQ(shared, std::vector<QString>{url});

  // Built at each press: back is offered once the view can go back.
  WebViewState s = notifier->state();
  s.canGoBack = true;
  notifier->update(s);
  menu = open();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(entry(menu, "arrow_back")->isEnabled());
  click(entry(menu, "refresh"));
  nav->completeTransitions();
  drain();
  EXPECT_NE(nav->currentRoute(), menu);
  // Refresh closed the menu without sharing anything: the single entry is the one from the earlier
  // pick.
  EXPECT_EQ(shared.size(), 1u);
}

// The session's dialogs open on the page shown, above the "loading..." veil of
// the sign-in that asked, and answer through their buttons.
TEST(SignIn, SessionDialogsOpenOnTheShownPage) {
  for (const char* choice : {"retry", "logout"}) {
    ShellFixture f;
    f.startReady(false);
    // Puts up the veil as a running sign-in would, so that the dialog has something to open above.
    f.shell->messages().showLoading();
    ShellNavigatorContext context(f.shell.get());
    std::optional<QVariant> answer;
    // The coroutine takes its context and answer as parameters, not captures: the lambda is a
    // temporary that is gone after this statement, while the coroutine stays suspended until a
    // button is pressed, and captures would die with the lambda. The two references stay valid
    // because both objects are locals of the loop body.
    auto waiting = [](ShellNavigatorContext& c,
                      std::optional<QVariant>& into) -> QCoro::Task<void> {
      into = co_await c.showDialog(RetryAuthenticationDialog);
    }(context, answer);
    f.settle();
    bool clicked = false;
    for (auto* b : f.shell->findChildren<qel::QelButton*>())
      if (auto* l = qobject_cast<QLabel*>(b->labelWidget());
          l && l->text() == QString::fromLatin1(choice) && b->isVisible()) {
        // What a click there reaches: the button, not a veil above it.
        QWidget* window = b->window();
        // A click in the middle usually lands on the label inside the button, so a descendant
        // counts as a hit as well as the button itself.
        QWidget* hit = window->childAt(b->mapTo(window, b->rect().center()));
        EXPECT_TRUE(hit == b || b->isAncestorOf(hit))
            << choice << " is covered by " << (hit ? hit->metaObject()->className() : "nothing");
        b->click();
        clicked = true;
        // Leaves the loop at once, since the click may close the dialog and the rest of the list
        // could then hold deleted buttons.
        break;
      }
    ASSERT_TRUE(clicked) << choice;
    f.settle();
    ASSERT_TRUE(answer.has_value()) << choice;
    // The retry button answers true and the logout button false.
    EXPECT_EQ(answer->toBool(), QString::fromLatin1(choice) == QStringLiteral("retry"));
    EXPECT_TRUE(f.shell->messages().loadingShown());  // the sign-in still runs
  }
}

// The dialog takes keys too: Esc, sent where the keyboard's focus is, closes
// it without a value, as "logout" does.
TEST(SignIn, TheSessionDialogTakesKeys) {
  ShellFixture f;
  f.startReady(false);
  // Qt reports a focus widget only for the active window, and a test's window may not have been
  // made active by the platform.
  QApplication::setActiveWindow(f.shell->window());
  f.shell->messages().showLoading();
  ShellNavigatorContext context(f.shell.get());
  std::optional<QVariant> answer;
  auto waiting = [](ShellNavigatorContext& c, std::optional<QVariant>& into) -> QCoro::Task<void> {
    into = co_await c.showDialog(RetryAuthenticationDialog);
  }(context, answer);
  f.settle();
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(focused, &esc);
  f.settle();
  ASSERT_TRUE(answer.has_value());
  // An invalid QVariant reads as false through toBool(), so a caller that checks the answer that
  // way treats Esc like the logout button.
  EXPECT_FALSE(answer->isValid());
}
