#pragma once
// The pages a user sees before being signed in.

#include "platform/async/lifetime.h"
#include "plovix/components/login/service_addresses.h"
#include "plovix/components/login/sign_in_web_view.h"
#include "plovix/core/services/message_service.h"
#include "qel/router/route.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QStackedLayout;

namespace platform {
class Clock;
}

namespace plovix {

class AuthBackend;
class Login;

struct LoginContext {
  AuthBackend* auth = nullptr;
  Login* login = nullptr;
  platform::Clock* clock = nullptr;
  ServiceAddresses addresses;
  SignInWebViewFactory webView;
  MessageService messages;  // the window's
};

// The common frame: the content while signed out, a progress indicator while
// a sign-in is being confirmed, nothing once signed in.
class LoginFrame : public QWidget {
  Q_OBJECT
 public:
  LoginFrame(AuthBackend& auth, QWidget* controls, QWidget* parent = nullptr);
  QWidget* content() const { return content_; }

 private:
  void sync();
  AuthBackend& auth_;
  QStackedLayout* stack_;
  QWidget* content_;
};

// An elevated "Login with Twitter" button that grows in after a delay.
QWidget* LoginButton(std::function<void()> onTap, platform::Clock* clock, int delayMs = 2200,
                     int durationMs = 1200, const QString& label = {});

class LoginDesktopPageCookie : public QWidget {
  Q_OBJECT
 public:
  explicit LoginDesktopPageCookie(const LoginContext& context, QWidget* parent = nullptr);
};

class LoginCookie : public QWidget, public qel::router::BackInterceptor {
  Q_OBJECT
 public:
  explicit LoginCookie(const LoginContext& context, QWidget* parent = nullptr);
  bool interceptBack() override;
  QLineEdit* field() const { return field_; }
  // Saves the form and signs in with the pasted text.
  void submit();

 private:
  LoginContext context_;
  QLineEdit* field_;
  QString cookie_;
};

class LoginDesktopPage : public QWidget {
  Q_OBJECT
 public:
  explicit LoginDesktopPage(const LoginContext& context, QWidget* parent = nullptr);
  ~LoginDesktopPage() override;
  bool started() const { return started_; }
  SignInWebView* window() const { return window_; }
  void startSignIn();

 private:
  void setStarted(bool started);
  void openWindow();
  void endPoll();
  QCoro::Task<void> poll(platform::Lifetime::Ticket ticket);

  LoginContext context_;
  bool started_ = false;
  bool available_ = false;
  QPointer<SignInWebView> window_;
  QWidget* content_ = nullptr;
  QWidget* cookieButton_ = nullptr;
  platform::Lifetime pollLifetime_;
};

class LoginPage : public QWidget {
  Q_OBJECT
 public:
  explicit LoginPage(const LoginContext& context, QWidget* parent = nullptr);

 private:
  platform::Lifetime lifetime_;
};

// The embedded sign-in of the mobile platforms; on the desktop it leads to
// the desktop sign-in pages.
class MobieLoginWebView : public QWidget {
  Q_OBJECT
 public:
  explicit MobieLoginWebView(QWidget* parent = nullptr);
};

}  // namespace plovix
