#pragma once
// The root view: the theme, the router with its pages and navigation frame,
// the start-up coordinator, sign-in and sign-out, and the message overlay.

#include "plovix/components/login/service_addresses.h"
#include "plovix/components/login/sign_in_web_view.h"
#include "plovix/core/router/app_routes.h"
#include "plovix/core/services/message_service.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace platform {
class Clock;
}
namespace qel {
struct ThemeData;
class NavigatorObserver;
}  // namespace qel
namespace qel::router {
class Router;
}

namespace plovix {

class Application;
class AuthBackend;
class Login;
class Logout;
class MessageHost;
class NavigationScaffold;

struct AppShellOptions {
  bool mainEdition = true;
  platform::Clock* clock = nullptr;  // the system clock when absent
  ServiceAddresses addresses;
  AuthBackend* auth = nullptr;  // a stand-in that never signs in when absent
  SignInWebViewFactory webView;
  QString initialLocation = QStringLiteral("/a");
  // The pages of every feature (the composition root's appPages); the shell
  // adds its own: splash, sign-in and the web view.
  PageBuilders pages;
  // Started beside the session restore behind the splash page (device
  // information, connectivity); none when absent.
  std::function<QCoro::Task<void>()> initializeServices;
  std::shared_ptr<const qel::ThemeData> theme;  // "Fresh Sky" when absent
  // Told of every page pushed and popped; the shell keeps them alive as long
  // as its pages.
  std::vector<std::shared_ptr<qel::NavigatorObserver>> observers;
};

class AppShell : public QWidget {
  Q_OBJECT
 public:
  explicit AppShell(AppShellOptions options, QWidget* parent = nullptr);
  ~AppShell() override;

  // Goes to the first location (the splash page, through the redirect rule).
  void start();

  qel::router::Router& router() const { return *router_; }
  Application& application() const { return *application_; }
  AuthBackend& auth() const { return *auth_; }
  Login& login() const { return *login_; }
  Logout& logout() const { return *logout_; }
  MessageHost& messages() const { return *messages_; }
  // Tells the user something in this window, also without a provider
  // container (the sign-in pages use it).
  const MessageService& messageService() const { return messageService_; }
  NavigationScaffold* scaffold() const { return scaffold_; }

 private:
  AppShellOptions options_;
  std::unique_ptr<AuthBackend> ownAuth_;
  AuthBackend* auth_ = nullptr;
  Application* application_ = nullptr;
  Login* login_ = nullptr;
  Logout* logout_ = nullptr;
  MessageHost* messages_ = nullptr;
  MessageService messageService_;
  qel::router::Router* router_ = nullptr;
  NavigationScaffold* scaffold_ = nullptr;
};

}  // namespace plovix
