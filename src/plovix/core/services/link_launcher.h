#pragma once
// Every link the user opens goes through one launcher: the system browser
// (links to the service's web host go to its mobile host there) or the
// in-app web view. Only http and https links are ever opened.

#include "platform/state/providers.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace plovix {

// What the launcher needs of the app; the app shell overrides
// launcherContextProvider with the router and the media preferences.
struct LauncherContext {
  // `openLinksExternally` of the media preferences, read at every call.
  std::function<bool()> openLinksExternally = [] { return true; };
  // Pushes the "webview" route with "initialUrl" set to the text.
  std::function<void(const QString& initialUrl)> openInAppWebView;
  // The platform's URL opener: false when nothing could open the link.
  std::function<bool(const QUrl&)> openExternally;
  QString webHost = QStringLiteral("x.com");
  QString mobileWebHost = QStringLiteral("mobile.x.com");
};
LauncherContext defaultLauncherContext();

class Launcher {
 public:
  using Tell = std::function<void(const QString& message)>;
  explicit Launcher(LauncherContext context, Tell tell = {})
      : context_(std::move(context)), tell_(std::move(tell)) {}
  // Throws std::invalid_argument for a text that is not a URL; failures of
  // the opener (none to open it, or an error) are logged as warnings on
  // "UrlLauncher" and told to the user.
  void operator()(const QString& url, bool alwaysOpenExternally = false) const;

 private:
  LauncherContext context_;
  Tell tell_;
};

extern const platform::state::Provider<LauncherContext> launcherContextProvider;
extern const platform::state::Provider<Launcher> launcherProvider;

}  // namespace plovix
