/*
 * Parses a link text and hands web URLs to either the external opener or the in-app web view, both
 * supplied as callbacks in the context. A failure on the way is logged and told to the user
 * through the tell callback. The provider watches the context, but looks the message service up
 * only when there is something to tell.
 */
#include "plovix/core/services/link_launcher.h"

#include "platform/http/web_url.h"
#include "platform/logging/logger.h"
#include "plovix/core/services/message_service.h"

#include <QDesktopServices>

namespace plovix {

LauncherContext defaultLauncherContext() {
  LauncherContext context;
  context.openExternally = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return context;
}

void Launcher::operator()(const QString& text, bool alwaysOpenExternally) const {
  const bool external =
      alwaysOpenExternally || (context_.openLinksExternally && context_.openLinksExternally());
  QUrl url(text, QUrl::StrictMode);
  // Thrown before the try block, so a bad text reaches the caller and is neither logged nor told
  // to the user.
  if (!url.isValid()) throw std::invalid_argument("not a URL: " + text.toStdString());
  try {
    // Other schemes (mail, files, custom handlers) never open.
    if (!platform::isWebUrl(url)) return;
    if (external) {
      // The host must match exactly: a subdomain of the web host stays as it is, and the path and
      // query are kept.
      if (url.host() == context_.webHost) url.setHost(context_.mobileWebHost);
      if (context_.openExternally && !context_.openExternally(url))
        throw std::runtime_error("no application opens the link");
    } else if (context_.openInAppWebView) {
      context_.openInAppWebView(text);
    }
  } catch (...) {
    platform::Logger::get(QStringLiteral("UrlLauncher"))
        .warning(QStringLiteral("cant launch url ") + text, std::current_exception());
    if (tell_) tell_(QStringLiteral("could not open ") + text);
  }
}

const platform::state::Provider<LauncherContext> launcherContextProvider(
    [](const platform::state::Ref&) { return defaultLauncherContext(); });

const platform::state::Provider<Launcher> launcherProvider([](const platform::state::Ref& ref) {
  return Launcher(ref.watch(launcherContextProvider), [ref](const QString& message) {
    ref.read(messageServiceProvider).showText(message);
  });
});

}  // namespace plovix
