#include "plovix/components/webview/webview_page.h"

#include "platform/http/web_url.h"
#include "platform/state/container.h"
#include "plovix/components/tweet/provider/app_routes.h"
#include "plovix/components/webview/web_engine_check.h"
#include "plovix/components/webview/web_engine_module.h"
#include "qel/router/router.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/qel_icon.h"
#include "qel/widgets/scaffold.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QUrl>
#include <QVBoxLayout>

namespace plovix {

namespace {

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

QString WebViewState::toString() const {
  return QStringLiteral("WebViewState(currentUrl: ") + currentUrl +
         QStringLiteral(", canGoBack: ") + boolText(canGoBack) +
         QStringLiteral(", canGoForward: ") + boolText(canGoForward) + QStringLiteral(", title: ") +
         (title ? *title : QStringLiteral("null")) + QStringLiteral(", loading: ") +
         boolText(loading) + QStringLiteral(", progress: ") + QString::number(progress) + u')';
}

WebViewStateNotifier::WebViewStateNotifier(const QString& initialUrl)
    : StateNotifier(WebViewState{initialUrl, false, false, std::nullopt, false, 0}) {}

void WebViewStateNotifier::attach(EngineView* view) {
  view_ = view;
  // The view may outlive this notifier (it is deleted with its page's
  // children, after the page's members).
  auto update = [this, view, alive = lifetime_.ticket()](auto change) {
    if (!alive) return;
    WebViewState s = state();
    change(s);
    s.canGoBack = view->canGoBack();
    s.canGoForward = view->canGoForward();
    setState(std::move(s));
  };
  view->events.urlChanged = [update](const QUrl& url) {
    update([&](WebViewState& s) { s.currentUrl = url.toString(); });
  };
  view->events.titleChanged = [update](const QString& title) {
    update([&](WebViewState& s) { s.title = title; });
  };
  view->events.loadStarted = [update] { update([](WebViewState& s) { s.loading = true; }); };
  view->events.loadProgress = [update](int p) { update([&](WebViewState& s) { s.progress = p; }); };
  view->events.loadFinished = [update](bool) {
    update([](WebViewState& s) { s.loading = false; });
  };
}

void WebViewStateNotifier::goBack() {
  if (view_) view_->back();
}

void WebViewStateNotifier::goForward() {
  if (view_) view_->forward();
}

void WebViewStateNotifier::reload() {
  if (view_) view_->reload();
}

const platform::state::Family<platform::state::StateNotifierProvider<WebViewStateNotifier>, QString>
    webViewProvider(
        [](platform::state::Ref, const QString& initialUrl) {
          return std::make_shared<WebViewStateNotifier>(initialUrl);
        },
        {QString(), true});

WebViewActions::WebViewActions(std::shared_ptr<WebViewStateNotifier> notifier,
                               std::function<void(const QString&)> share, QWidget* parent)
    : QToolButton(parent), notifier_(std::move(notifier)), share_(std::move(share)) {
  setObjectName(QStringLiteral("webViewActions"));
  setText(QStringLiteral("\u22EE"));
  setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(this);
  auto addAction = [&](const QString& text, WebViewAction a) {
    QAction* action = menu->addAction(text, this, [this, a] { act(a); });
    action->setObjectName(text);
    return action;
  };
  QAction* back = addAction(QStringLiteral("back"), WebViewAction::back);
  QAction* forward = addAction(QStringLiteral("forward"), WebViewAction::forward);
  addAction(QStringLiteral("reload"), WebViewAction::reload);
  menu->addSeparator();
  addAction(QStringLiteral("share url"), WebViewAction::share);
  connect(menu, &QMenu::aboutToShow, this, [this, back, forward] {
    back->setEnabled(notifier_->state().canGoBack);
    forward->setEnabled(notifier_->state().canGoForward);
  });
  setMenu(menu);
}

void WebViewActions::act(WebViewAction action) {
  switch (action) {
    case WebViewAction::back:
      notifier_->goBack();
      break;
    case WebViewAction::forward:
      notifier_->goForward();
      break;
    case WebViewAction::reload:
      notifier_->reload();
      break;
    case WebViewAction::share:
      if (share_) share_(notifier_->state().currentUrl);
      break;
  }
}

WebviewPage::WebviewPage(platform::state::ProviderContainer& container, const QString& initialUrl,
                         QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("WebviewPage"));
  const auto provider = webViewProvider(initialUrl);
  watch_ = container.listen(*provider, [](const WebViewState&) {});
  notifier_ = container.read(provider->notifier());
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);

  auto* bar = new QHBoxLayout;
  auto* close = new qel::QelIcon(qel::IconGlyph::clear);
  bar->addWidget(qel::QelButton::transparent(close, nullptr, [this] {
    if (auto* router = qel::router::Router::of(this)) router->back();
  }));
  bar->addStretch();
  actions_ = new WebViewActions(notifier_, container.read(shareTextProvider));
  bar->addWidget(actions_);
  column->addLayout(bar);

  if (!platform::isWebUrl(initialUrl)) {
    auto* label = new QLabel(QStringLiteral("Only http and https addresses can be opened."));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label, 1);
  } else if (WebEngineModule* engine = webEngineCanStart() ? webEngineModule() : nullptr; !engine) {
    auto* label = new QLabel(QStringLiteral("no web view"));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label, 1);
  } else {
    // Follows only http and https links.
    auto* view = engine->newView([](const QUrl& url) { return platform::isWebUrl(url); }, nullptr);
    notifier_->attach(view);
    view->load(QUrl(initialUrl));
    column->addWidget(view, 1);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new qel::VelkoScaffold(page, false));
}

}  // namespace plovix
