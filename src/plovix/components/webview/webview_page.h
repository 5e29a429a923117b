#pragma once
// The in-app web view page (route "webview"): one http or https address with
// back, forward, reload and share.

#include "platform/async/lifetime.h"
#include "platform/state/family.h"
#include "platform/state/providers.h"
#include "platform/state/state_notifier.h"
#include "qel/widgets/popup_menu.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace platform::state {
class ProviderContainer;
}

namespace plovix {

class EngineView;

struct WebViewState {
  QString currentUrl;
  bool canGoBack = false;
  bool canGoForward = false;
  std::optional<QString> title;
  bool loading = false;
  int progress = 0;

  bool hasTitle() const { return title.has_value(); }
  bool operator==(const WebViewState&) const = default;
  QString toString() const;
};

enum class WebViewAction { back, forward, reload, share };

}  // namespace plovix

Q_DECLARE_METATYPE(plovix::WebViewAction)

namespace plovix {

// The state of one web view page, fed by its view, and what the page's
// actions ask of that view.
class WebViewStateNotifier : public platform::state::StateNotifier<WebViewState> {
 public:
  explicit WebViewStateNotifier(const QString& initialUrl);
  // The page's view; until it is attached the actions do nothing.
  void attach(EngineView* view);
  void update(WebViewState state) { setState(std::move(state)); }
  void goBack();
  void goForward();
  void reload();

 private:
  QPointer<EngineView> view_;
  platform::Lifetime lifetime_;
};

// Keyed by the initial address; released when no page watches it.
extern const platform::state::Family<platform::state::StateNotifierProvider<WebViewStateNotifier>,
                                     QString>
    webViewProvider;

// The app bar's menu: a row of back, forward and reload, and "share url".
// Back and forward are offered only where the view can go that way.
class WebViewActions : public qel::QelPopupMenuButton<WebViewAction> {
 public:
  WebViewActions(std::shared_ptr<WebViewStateNotifier> notifier,
                 std::function<void(const QString&)> share);
  void act(WebViewAction action);

 private:
  std::shared_ptr<WebViewStateNotifier> notifier_;
  std::function<void(const QString&)> share_;
};

class WebviewPage : public QWidget {
  Q_OBJECT
 public:
  WebviewPage(platform::state::ProviderContainer& container, const QString& initialUrl,
              QWidget* parent = nullptr);
  const WebViewState& state() const { return notifier_->state(); }
  WebViewActions* actions() const { return actions_; }

 private:
  std::shared_ptr<WebViewStateNotifier> notifier_;
  platform::state::ProviderSubscription watch_;
  WebViewActions* actions_ = nullptr;
};

}  // namespace plovix
