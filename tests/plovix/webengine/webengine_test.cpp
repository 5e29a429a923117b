// The browser engine for real, on a virtual display, against pages of a
// local fake server: the sign-in window reads the session cookies (HttpOnly
// included) and keeps them off the disk; the in-app web view page loads an
// http page, refuses other addresses, and its menu acts on the view. No
// cookie value may reach any output.
#include "fake_server.h"
#include "platform/async/run_task.h"
#include "platform/state/container.h"
#include "plovix/components/login/login.h"
#include "plovix/components/login/sign_in_web_view.h"
#include "plovix/components/webview/web_engine_check.h"
#include "plovix/components/webview/web_engine_module.h"
#include "plovix/components/webview/webview_page.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QNetworkCookie>
#include <QTemporaryDir>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

using namespace plovix;

namespace {

// These tests run only where the engine can start (run_on_display.sh gives
// them a display); anywhere else they fail and say why.
#define ASSERT_ENGINE_STARTS()                                                                  \
  ASSERT_TRUE(webEngineCanStart())                                                              \
      << "the browser engine cannot start on \"" << qPrintable(QGuiApplication::platformName()) \
      << "\": run on a display (xcb), as root with QTWEBENGINE_DISABLE_SANDBOX"

// The engine writes into a profile's folder after the profile is gone, so a
// folder removed as its test ends would come back and stay: the folders go
// with the process instead, once the engine has stopped.
QString profileFolder() {
  static QTemporaryDir root;
  static int made = 0;
  const QString folder = QDir(root.path()).filePath(QString::number(++made));
  QDir().mkpath(folder);
  return folder;
}

plovix_test::ScriptedReply htmlPage(const std::string& title,
                                    std::vector<std::string> cookies = {}) {
  plovix_test::ScriptedReply page;
  page.setCookies = std::move(cookies);
  page.body = "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>";
  page.contentType = "text/html";
  return page;
}

// EngineView is no QObject type of its own: find it by its C++ type.
EngineView* engineViewOf(QWidget& page) {
  for (auto* child : page.findChildren<QWidget*>())
    if (auto* view = dynamic_cast<EngineView*>(child)) return view;
  return nullptr;
}

size_t requestsFor(const plovix_test::FakeServer& server, const std::string& path) {
  size_t n = 0;
  for (const auto& r : server.requests()) n += r.path == path;
  return n;
}

}  // namespace

// The real engine against a fake sign-in page that sets "ct0" and an
// HttpOnly "auth_token": the window's cookie reading sees both.
TEST(WebEngineSignIn, WindowSeesHttpOnlySessionCookies) {
  ASSERT_ENGINE_STARTS();
  SignInWebViewFactory factory = webEngineSignInFactory(
      profileFolder(), [] { return webEngineModuleAt(QStringLiteral(PLOVIX_WEBENGINE_MODULE)); });
  ASSERT_TRUE(factory.available());
  plovix_test::FakeServer server;
  server.reply("/login", htmlPage("sign in", {"ct0=csrfsecret123; Path=/",
                                              "auth_token=tokensecret456; Path=/; HttpOnly"}));
  std::unique_ptr<SignInWebView> view(
      factory.create(1280, 720, QStringLiteral("twitter login"), QStringLiteral("127.0.0.1")));
  ASSERT_TRUE(view);
  view->open(QUrl(QString::fromStdString(server.url("/login"))));
  platform::waitUntil([&] { return cookieHasSession(view->cookieHeader()); },
                      std::chrono::seconds(60));
  EXPECT_TRUE(view->cookieHeader().contains(QStringLiteral("auth_token=tokensecret456")));
  view->close();
  EXPECT_FALSE(view->isOpen());
}

// The session cookies are credentials: the sign-in profile keeps them in
// memory, and nothing of them is on disk once the profile is gone.
TEST(WebEngineSignIn, ProfileWritesNoSessionCookieToDisk) {
  ASSERT_ENGINE_STARTS();
  const QString dir = profileFolder();
  WebEngineModule* engine = webEngineModuleAt(QStringLiteral(PLOVIX_WEBENGINE_MODULE));
  ASSERT_NE(engine, nullptr);
  plovix_test::FakeServer server;
  server.reply("/login",
               htmlPage("sign in", {"auth_token=tokensecret456; Path=/; Max-Age=86400; HttpOnly"}));
  auto* profile = qobject_cast<QWebEngineProfile*>(makeSignInProfile(*engine, dir, nullptr));
  ASSERT_NE(profile, nullptr);
  bool seen = false;
  QObject::connect(profile->cookieStore(), &QWebEngineCookieStore::cookieAdded,
                   [&](const QNetworkCookie& c) { seen = seen || c.name() == "auth_token"; });
  {
    QWebEnginePage page(profile);
    page.load(QUrl(QString::fromStdString(server.url("/login"))));
    platform::waitUntil([&] { return seen; }, std::chrono::seconds(60));
  }
  ASSERT_TRUE(seen);
  delete profile;  // a profile writes out what it keeps when it goes
  // The engine may still remove files of the folder meanwhile: one gone by
  // the time it is read held nothing.
  QDirIterator files(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile f(files.next());
    if (!f.open(QIODevice::ReadOnly)) {
      EXPECT_FALSE(f.exists()) << "cannot read " << f.fileName().toStdString();
      continue;
    }
    EXPECT_FALSE(f.readAll().contains("tokensecret456")) << f.fileName().toStdString();
  }
}

// The web view page on the real engine: it loads an http page, and its
// menu's back, forward and reload act on the view.
TEST(WebEngineWebView, LoadsAPageAndItsMenuActs) {
  ASSERT_ENGINE_STARTS();
  plovix_test::FakeServer server;
  server.reply("/a", htmlPage("page a"));
  server.reply("/b", htmlPage("page b"));
  const QString a = QString::fromStdString(server.url("/a"));
  const QString b = QString::fromStdString(server.url("/b"));
  platform::state::ProviderContainer container;
  WebviewPage page(container, a);
  page.resize(800, 600);
  page.show();
  auto* view = engineViewOf(page);
  ASSERT_NE(view, nullptr) << "the page made no web view";
  auto settled = [&](const QString& url) {
    return [&page, url] { return page.state().currentUrl == url && !page.state().loading; };
  };
  platform::waitUntil([&] { return page.state().title == QStringLiteral("page a"); },
                      std::chrono::seconds(60));
  ASSERT_EQ(page.state().title, QStringLiteral("page a"));
  EXPECT_EQ(page.state().currentUrl, a);
  EXPECT_FALSE(page.state().canGoBack);

  view->load(QUrl(b));
  platform::waitUntil([&] { return page.state().title == QStringLiteral("page b"); },
                      std::chrono::seconds(60));
  ASSERT_EQ(page.state().currentUrl, b);
  EXPECT_TRUE(page.state().canGoBack);

  page.actions()->act(WebViewAction::back);
  platform::waitUntil(settled(a), std::chrono::seconds(60));
  EXPECT_EQ(page.state().currentUrl, a);
  EXPECT_TRUE(page.state().canGoForward);

  page.actions()->act(WebViewAction::forward);
  platform::waitUntil(settled(b), std::chrono::seconds(60));
  EXPECT_EQ(page.state().currentUrl, b);
  EXPECT_FALSE(page.state().canGoForward);

  const size_t before = requestsFor(server, "/b");
  page.actions()->act(WebViewAction::reload);
  platform::waitUntil([&] { return requestsFor(server, "/b") > before; }, std::chrono::seconds(60));
  EXPECT_GT(requestsFor(server, "/b"), before) << "reload asked nothing of the server";
}

// Only http and https addresses open: any other is refused with a message,
// and no engine view is made for it.
TEST(WebEngineWebView, RefusesOtherAddresses) {
  ASSERT_ENGINE_STARTS();
  for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/"}) {
    SCOPED_TRACE(address);
    platform::state::ProviderContainer container;
    WebviewPage page(container, QString::fromLatin1(address));
    EXPECT_EQ(engineViewOf(page), nullptr);
    bool told = false;
    for (auto* label : page.findChildren<QLabel*>())
      told =
          told || label->text() == QStringLiteral("Only http and https addresses can be opened.");
    EXPECT_TRUE(told);
  }
}
