#pragma once
// The desktop sign-in web view: a separate window on a profile of its own,
// whose cookies (HttpOnly ones included) the sign-in poll reads.

#include "plovix/components/webview/web_engine_module.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <functional>

namespace plovix {

class SignInWebView : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual void open(const QUrl& url) = 0;
  // The cookies of the service's host as a "Cookie" header text.
  virtual QString cookieHeader() const = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;

 signals:
  void urlRequested(const QUrl& url);
  void closed();
};

struct SignInWebViewFactory {
  std::function<bool()> available;
  // A new window of `width` x `height` titled `title`.
  std::function<SignInWebView*(int width, int height, const QString& title, const QString& host)>
      create;
  // Clears the sign-in profile's cookies (at sign-out).
  std::function<void()> clearCookies;
};

// The sign-in window's own profile, its page storage in `folder` (none when
// empty). Only call where the engine can start.
QObject* makeSignInProfile(WebEngineModule& engine, const QString& folder, QObject* parent);

// Qt WebEngine's web view where it can start; "no web view" elsewhere. The
// engine's module is opened by `openEngine` when first needed.
SignInWebViewFactory webEngineSignInFactory(
    const QString& profileFolder, std::function<WebEngineModule*()> openEngine = webEngineModule);

}  // namespace plovix
