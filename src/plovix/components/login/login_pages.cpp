/*
 * Builds the pages shown before sign-in and runs the two ways in: a cookie text pasted by the
 * user, and a browser window whose cookies are tried repeatedly until they are accepted. Both go
 * through Login::loginByCookies() and, on success, to the route "home". LoginFrame wraps the
 * controls of three of the pages and follows the AuthBackend status, so they give way while a
 * sign-in is being confirmed. The context's auth, login and clock must be set. Waiting work can
 * outlast its page, so it carries a ticket or a QPointer to test once it resumes.
 */
#include "plovix/components/login/login_pages.h"

#include "platform/async/clock.h"
#include "platform/logging/logger.h"
#include "plovix/components/desktop/rail_icons.h"
#include "plovix/components/login/auth_backend.h"
#include "plovix/components/login/cookie_help.h"
#include "plovix/components/login/login.h"
#include "plovix/components/widgets/page_parts.h"
#include "qel/animations/animations.h"
#include "qel/l10n/s.h"
#include "qel/router/router.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/popup_route.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/qel_icon.h"
#include "qel/widgets/scaffold.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace plovix {

using qel::router::Params;
using qel::router::Router;

namespace {
const platform::Logger& logger() {
  return platform::Logger::get(QStringLiteral("LoginDesktopPage"));
}

const Params kFade{{QStringLiteral("transition"), QStringLiteral("fade")}};

// Installs the layout on w, which must not have one yet, and clears Qt's default margins and
// spacing, so the gaps on these pages are just those written out. Widgets added to the layout
// become children of w.
QVBoxLayout* column(QWidget* w, int margin = 0) {
  auto* layout = new QVBoxLayout(w);
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->setSpacing(0);
  return layout;
}

QLabel* logo() {
  // The app's name stands for the logo picture.
  auto* label = new QLabel(QStringLiteral("Plovix"));
  QFont f = label->font();
  f.setPixelSize(48);
  f.setBold(true);
  label->setFont(f);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QLabel* cookieIcon() {
  auto* icon = new QLabel(QStringLiteral("cookie"));  // the font's ligature
  icon->setFont(materialIconFont(20));
  icon->setFixedSize(20, 20);
  icon->setAlignment(Qt::AlignCenter);
  return icon;
}

// Falls back to English when the current language gives an empty text, so the button is never
// blank.
QString loginWithTwitter() {
  const QString text = qel::S::current().loginWithTwitter();
  return text.isEmpty() ? QStringLiteral("Login with Twitter") : text;
}

// Looks the router up from the widget's place in the tree and does nothing when there is none. The
// fade travels as a query value, so a caller that passes its own query replaces it.
void goNamed(const QWidget* from, const QString& name, const Params& query = kFade) {
  if (auto* router = Router::of(from)) router->goNamed(name, {}, query);
}

}  // namespace

LoginFrame::LoginFrame(AuthBackend& auth, QWidget* controls, QWidget* parent)
    : QWidget(parent), auth_(auth) {
  content_ = new QWidget;
  auto* c = column(content_);
  // The gaps of 200, 100 and 32 pixels and the padding of 16 above and below the controls take 364
  // pixels before the logo and the controls are counted. The controls get the height that is left,
  // through their stretch of 1.
  c->addSpacing(200);
  c->addWidget(logo());
  c->addSpacing(100);
  auto* padded = new QWidget;
  column(padded, 16)->addWidget(controls);
  c->addWidget(padded, 1);
  c->addSpacing(32);

  auto* waiting = new QWidget;
  auto* bar = new QProgressBar;
  // A range of 0 to 0 makes Qt draw a busy indicator, since the length of the wait is not known.
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedWidth(160);
  column(waiting)->addWidget(bar, 0, Qt::AlignCenter);

  // A window shorter than the gaps (on a 768-high screen) scrolls the
  // content, so its button can always be reached.
  auto* scroll = seeThroughScroll(content_);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  auto* body = new QWidget;
  // The order of the three addWidget calls fixes the indexes 0, 1 and 2 that sync() selects;
  // change both together.
  stack_ = new QStackedLayout(body);
  stack_->addWidget(new QWidget);  // signed in: nothing
  stack_->addWidget(waiting);
  stack_->addWidget(scroll);
  column(this)->addWidget(new qel::VelkoScaffold(body, true));
  connect(&auth_, &AuthBackend::changed, this, &LoginFrame::sync);
  // The signal reports later changes only, so the present status is applied once here.
  sync();
}

void LoginFrame::sync() {
  switch (auth_.status()) {
    case AuthenticationStatus::authenticated:
      stack_->setCurrentIndex(0);
      break;
    case AuthenticationStatus::awaitingAuthentication:
      stack_->setCurrentIndex(1);
      break;
    case AuthenticationStatus::unauthenticated:
      stack_->setCurrentIndex(2);
      break;
  }
}

// Returns the animation that wraps the button, not the button itself, which can be found by its
// object name. With the defaults the button starts to grow after 2200 ms and reaches its size at
// 3400 ms. An empty label means the translated sign-in text.
QWidget* LoginButton(std::function<void()> onTap, platform::Clock* clock, int delayMs,
                     int durationMs, const QString& label) {
  auto* button = qel::QelButton::elevated(
      qel::QelButton::label(label.isEmpty() ? loginWithTwitter() : label), std::move(onTap));
  button->setObjectName(QStringLiteral("loginButton"));
  qel::ImmediateImplicitAnimation::Config config;
  config.durationMs = durationMs;
  config.begin = 0;
  config.end = 1;
  // This curve overshoots the end value before it settles, so the button briefly grows past its
  // full size.
  config.curve = QEasingCurve(QEasingCurve::OutElastic);
  config.delayMs = delayMs;
  config.clock = clock;
  return new qel::ImmediateScaleAnimation(button, config);
}

LoginDesktopPageCookie::LoginDesktopPageCookie(const LoginContext& context, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("LoginDesktopPageCookie"));
  auto* controls = new QWidget;
  auto* c = column(controls);
  // Three equal stretches share the spare height, two above the icon and one below: of 300 spare
  // pixels, 200 lie above it and 100 between it and the button.
  c->addStretch();
  c->addStretch();
  c->addWidget(cookieIcon(), 0, Qt::AlignCenter);
  c->addStretch();
  c->addWidget(LoginButton([this] { goNamed(this, QStringLiteral("login_cookies")); },
                           context.clock, 1000, 1000, QStringLiteral("Twitter Cookies Login")),
               0, Qt::AlignCenter);
  column(this)->addWidget(new LoginFrame(*context.auth, controls));
}

LoginCookie::LoginCookie(const LoginContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("LoginCookie"));
  // The app bar: back arrow and title.
  auto* bar = new QWidget;
  auto* barRow = new QHBoxLayout(bar);
  auto* backIcon = new qel::QelIcon(qel::IconGlyph::chevronBack);
  backIcon->setMirrorInRtl(true);
  barRow->addWidget(qel::QelButton::transparent(backIcon, nullptr, [this] { interceptBack(); }));
  auto* title = new QLabel(QStringLiteral("Login Twitter By Cookies"));
  QFont tf = title->font();
  tf.setPixelSize(20);
  title->setFont(tf);
  // Sized to its text and followed by the stretch: a label aligns by its
  // text's direction, so a stretched one would keep an English title at the
  // left in a right-to-left interface, away from the back arrow.
  barRow->addWidget(title);
  barRow->addStretch(1);

  auto* body = new QWidget;
  auto* c = column(body);
  c->addSpacing(20);
  const QString hint =
      QStringLiteral(
          "\nCookie Login:\n\nOpen the browser[edge,chrome,firefox] --> open the twitter "
          "website[") +
      context.addresses.webOrigin +
      QStringLiteral(
          "] and log in --> right click to check [or element] --> select the network tab --> "
          "refresh the current twitter page  --> find the current page request --> select the "
          "header --> copy cookie Value [Cookie: Copy Content]");
  // The origin is captured by value because `context` is only a reference to the caller's object,
  // while the button can be pressed long after the constructor has returned.
  auto* help = qel::QelButton::text(
      nullptr, qel::QelButton::label(QStringLiteral(" How To Get Cookies ?")),
      [this, origin = context.addresses.webOrigin] { showCookieLoginHelp(this, origin); });
  help->setObjectName(QStringLiteral("howToGetCookies"));
  c->addWidget(help, 0, Qt::AlignCenter);
  c->addSpacing(20);
  // A credential: typed into a password field, never shown.
  field_ = new QLineEdit;
  field_->setObjectName(QStringLiteral("cookieField"));
  field_->setEchoMode(QLineEdit::Password);
  field_->setPlaceholderText(QStringLiteral("Cookie"));
  QFont ff = field_->font();
  ff.setPixelSize(15);
  field_->setFont(ff);
  field_->setTextMargins(20, 0, 20, 0);
  field_->setMinimumHeight(44);
  connect(field_, &QLineEdit::returnPressed, this, &LoginCookie::submit);
  auto* fieldBox = new QWidget;
  auto* fb = column(fieldBox, 20);
  fb->addWidget(field_);
  auto* hintLabel = new QLabel(hint);
  // The hint holds arrows and an address from the settings; plain text keeps Qt from guessing that
  // it is markup.
  hintLabel->setTextFormat(Qt::PlainText);
  hintLabel->setWordWrap(true);
  hintLabel->setStyleSheet(QStringLiteral("color: grey; padding: 0 20px;"));
  QFont hf = hintLabel->font();
  hf.setPixelSize(13);
  hintLabel->setFont(hf);
  fb->addWidget(hintLabel);
  c->addWidget(fieldBox);
  c->addSpacing(60);
  c->addWidget(LoginButton([this] { submit(); }, context.clock), 0, Qt::AlignCenter);
  c->addStretch();

  fillBarPage(this, bar, seeThroughScroll(body));
}

// The status is read at the moment of going back, since a sign-in may have completed while the
// page was open. The app bar's arrow calls this too and ignores the result.
bool LoginCookie::interceptBack() {
  // Never back to the page before: home when signed in, else the start page.
  const bool signedIn = context_.auth->status() == AuthenticationStatus::authenticated;
  goNamed(this, signedIn ? QStringLiteral("home") : QStringLiteral("login"));
  return true;
}

namespace {
// A free coroutine with its arguments by value: submit() drops the returned task and does not
// wait, so references into its frame would dangle at the first suspension. For the same reason
// every exception is caught here and becomes an ordinary failed sign-in.
QCoro::Task<void> signInWithCookie(QPointer<LoginCookie> page, Login* login, QString cookie,
                                   MessageService messages) {
  bool ok = false;
  try {
    ok = co_await login->loginByCookies(std::move(cookie));
  } catch (...) {
    ok = false;
  }
  // The page may have been destroyed during the sign-in; the QPointer is then null and there is
  // nothing to navigate from.
  if (!page) co_return;
  // The loading display is closed first, so that neither the next page nor the error toast appears
  // beneath it.
  co_await messages.closeShowLoading();
  if (ok)
    goNamed(page, QStringLiteral("home"));
  else
    messages.showInfoToast(QStringLiteral("Login error, Please try again "));
}
}  // namespace

void LoginCookie::submit() {
  cookie_ = field_->text();
  // Only length and characters are tested here: 9 characters are refused, 10 go on to the sign-in.
  // The return comes before showLoading(), so a refused text leaves no loading display to close.
  if (cookie_.isEmpty() || cookie_.size() <= 9 || !isPlainCookie(cookie_)) {
    context_.messages.showText(QStringLiteral("invalid Value"));
    return;
  }
  context_.messages.showLoading(QString());
  signInWithCookie(this, context_.login, cookie_, context_.messages);
}

LoginDesktopPage::LoginDesktopPage(const LoginContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("LoginDesktopPage"));
  // Asked once, when the page is built, and kept for its life. An unset function counts as not
  // available, and startSignIn() then does nothing.
  available_ = context_.webView.available && context_.webView.available();
  auto* controls = new QWidget;
  auto* c = column(controls);
  c->addStretch();
  c->addWidget(LoginButton([this] { startSignIn(); }, context.clock), 0, Qt::AlignCenter);
  c->addStretch();
  c->addStretch();
  c->addStretch();
  // The lambda reads cookieButton_ when tapped, so it may be set further down. isHidden() is the
  // widget's own flag, so each tap reverses the last one.
  auto* icon = qel::QelButton::transparent(
      cookieIcon(), nullptr, [this] { cookieButton_->setVisible(cookieButton_->isHidden()); });
  c->addWidget(icon, 0, Qt::AlignCenter);
  c->addStretch();
  cookieButton_ = LoginButton([this] { goNamed(this, QStringLiteral("login_cookies")); },
                              context.clock, 1000, 1000, QStringLiteral("Twitter Cookies Login"));
  cookieButton_->hide();
  c->addWidget(cookieButton_, 0, Qt::AlignCenter);
  auto* frame = new LoginFrame(*context.auth, controls);
  content_ = frame->content();
  column(this)->addWidget(frame);
}

LoginDesktopPage::~LoginDesktopPage() {
  // Ends the tickets first, so a delayed openWindow() or a sleeping poll() does not come back to a
  // destroyed page. Closing the window can still run endPoll(), which is why this happens while
  // the child widgets exist.
  pollLifetime_.end();
  if (window_) window_->close();
}

void LoginDesktopPage::setStarted(bool started) {
  started_ = started;
  // The content gives way while the sign-in window is open.
  content_->setVisible(!started);
}

void LoginDesktopPage::startSignIn() {
  // `started_` stays true from the tap until endPoll() or a failed openWindow(), so a second tap
  // cannot open a second window.
  if (!available_ || started_ || !context_.webView.create) return;
  setStarted(true);
  // The content gives way first; then the window opens.
  auto ticket = pollLifetime_.renew();
  context_.clock->singleShot(std::chrono::milliseconds(qel::animationOf(this).longMs()),
                             platform::guarded(ticket, [this] { openWindow(); }));
}

void LoginDesktopPage::openWindow() {
  window_ = context_.webView.create(1280, 720, QStringLiteral("twitter login"),
                                    QUrl(context_.addresses.webOrigin).host());
  if (!window_) {
    // No window means no closed signal to bring the content back, so it is restored here.
    setStarted(false);
    return;
  }
  window_->setParent(this);
  connect(window_, &SignInWebView::urlRequested, this, [](const QUrl& url) {
    // The query and fragment may carry tokens.
    logger().info(QStringLiteral("url: ") +
                  url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo));
  });
  // Runs when the user closes the window and also when poll() closes it after a successful
  // sign-in.
  connect(window_, &SignInWebView::closed, this, [this] {
    logger().info(QStringLiteral("on close cookieStr:"));
    endPoll();
  });
  window_->open(QUrl(context_.addresses.signInUrl()));
  // The renewal retires the ticket that guarded the delayed opening; the new one is valid until
  // endPoll(), success or destruction.
  poll(pollLifetime_.renew());
}

void LoginDesktopPage::endPoll() {
  pollLifetime_.renew();
  // This runs inside the window's own closed signal, so the object must not be deleted before that
  // call has returned.
  if (window_) window_->deleteLater();
  window_ = nullptr;
  setStarted(false);
}

// Tries the window's cookies until a sign-in succeeds or the ticket expires. The first try comes
// after 5 + 2 = 7 seconds, later ones 2 + 2 = 4 seconds after the previous try ended. The ticket
// is tested after each wait, before a member is used.
QCoro::Task<void> LoginDesktopPage::poll(platform::Lifetime::Ticket ticket) {
  // Taken as a local reference because context_ goes away with the page, while the sleeps below do
  // not need the page.
  platform::Clock& clock = *context_.clock;
  co_await clock.sleep(std::chrono::seconds(5));
  while (ticket) {
    co_await clock.sleep(std::chrono::seconds(2));
    if (!ticket) co_return;
    try {
      // The throw lands in the catch below, so a closed window is logged and waited out like any
      // failed try.
      if (!window_ || !window_->isOpen()) throw std::runtime_error("the sign-in window is closed");
      const bool ok = co_await context_.login->loginDesktop(window_->cookieHeader());
      if (!ticket) co_return;
      if (ok) {
        // Retired before the window closes, because close() can lead straight into endPoll(),
        // which resets the page and clears window_.
        pollLifetime_.renew();
        if (window_) {
          window_->close();
          logger().info(QStringLiteral("webview closed"));
        }
        goNamed(this, QStringLiteral("home"));
        co_return;
      }
    } catch (const std::exception& e) {
      logger().info(QStringLiteral("evaluateJavaScript error: ") + QString::fromUtf8(e.what()) +
                    u' ');
    }
    co_await clock.sleep(std::chrono::seconds(2));
  }
}

LoginPage::LoginPage(const LoginContext& context, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LoginPage"));
  auto* controls = new QWidget;
  auto* c = column(controls);
  c->addWidget(LoginButton(
                   [this, clock = context.clock] {
                     // The ticket drops the navigation if the page is destroyed before the
                     // animation time has passed.
                     clock->singleShot(std::chrono::milliseconds(qel::animationOf(this).longMs()),
                                       platform::guarded(lifetime_.ticket(), [this] {
                                         goNamed(this, QStringLiteral("mlogin"));
                                       }));
                   },
                   context.clock),
               0, Qt::AlignCenter);
  c->addStretch();
  column(this)->addWidget(new LoginFrame(*context.auth, controls));
}

MobieLoginWebView::MobieLoginWebView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MobieLoginWebView"));
  auto* content = new QWidget;
  auto* c = column(content, 24);
  c->addStretch();
  auto* text =
      new QLabel(QStringLiteral("On the desktop, sign in through the sign-in window "
                                "or with the cookies of a browser session."));
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignCenter);
  c->addWidget(text);
  c->addSpacing(16);
  c->addWidget(qel::QelButton::elevated(qel::QelButton::label(loginWithTwitter()),
                                        [this] { goNamed(this, QStringLiteral("desktop_login")); }),
               0, Qt::AlignCenter);
  c->addStretch();
  column(this)->addWidget(new qel::VelkoScaffold(content, true));
}

}  // namespace plovix
