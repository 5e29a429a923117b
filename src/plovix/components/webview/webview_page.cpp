#include "plovix/components/webview/webview_page.h"

#include "platform/http/web_url.h"
#include "platform/router/router.h"
#include "plovix/components/application/message_host.h"
#include "plovix/components/webview/web_engine_check.h"
#include "qel/misc/neighbours.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/qel_icon.h"
#include "qel/widgets/scaffold.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace plovix {

namespace {
// Follows only http and https links.
class WebOnlyPage final : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    return platform::isWebUrl(url);
  }
};

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
}  // namespace

QString WebViewState::toString() const {
  return QStringLiteral("WebViewState(currentUrl: ") + currentUrl +
         QStringLiteral(", canGoBack: ") + boolText(canGoBack) +
         QStringLiteral(", canGoForward: ") + boolText(canGoForward) + QStringLiteral(", title: ") +
         (title ? *title : QStringLiteral("null")) + QStringLiteral(", loading: ") +
         boolText(loading) + QStringLiteral(", progress: ") + QString::number(progress) + u')';
}

WebviewPage::WebviewPage(const QString& initialUrl, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("WebviewPage"));
  state_.currentUrl = initialUrl;
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);

  auto* bar = new QHBoxLayout;
  auto* close = new qel::QelIcon(qel::IconGlyph::clear);
  bar->addWidget(qel::QelButton::transparent(close, nullptr, [this] {
    if (auto* router = platform::router::Router::of(this)) router->back();
  }));
  bar->addStretch();
  auto* actions = new QToolButton;
  actions->setObjectName(QStringLiteral("webViewActions"));
  actions->setIcon(QIcon());
  actions->setText(QStringLiteral("\u22EE"));
  actions->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(actions);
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
    back->setEnabled(state_.canGoBack);
    forward->setEnabled(state_.canGoForward);
  });
  actions->setMenu(menu);
  bar->addWidget(actions);
  column->addLayout(bar);

  if (!platform::isWebUrl(initialUrl)) {
    auto* label = new QLabel(QStringLiteral("Only http and https addresses can be opened."));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label, 1);
  } else if (!webEngineCanStart()) {
    auto* label = new QLabel(QStringLiteral("no web view"));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label, 1);
  } else {
    auto* view = new QWebEngineView;
    view->setPage(new WebOnlyPage(view));
    view_ = view;
    connect(view, &QWebEngineView::urlChanged, this, [this, view](const QUrl& url) {
      WebViewState s = state_;
      s.currentUrl = url.toString();
      s.canGoBack = view->history()->canGoBack();
      s.canGoForward = view->history()->canGoForward();
      setState(s);
    });
    connect(view, &QWebEngineView::titleChanged, this, [this](const QString& title) {
      WebViewState s = state_;
      s.title = title;
      setState(s);
    });
    connect(view, &QWebEngineView::loadStarted, this, [this] {
      WebViewState s = state_;
      s.loading = true;
      setState(s);
    });
    connect(view, &QWebEngineView::loadProgress, this, [this](int p) {
      WebViewState s = state_;
      s.progress = p;
      setState(s);
    });
    connect(view, &QWebEngineView::loadFinished, this, [this, view](bool) {
      WebViewState s = state_;
      s.loading = false;
      s.canGoBack = view->history()->canGoBack();
      s.canGoForward = view->history()->canGoForward();
      setState(s);
    });
    view->load(QUrl(initialUrl));
    column->addWidget(view, 1);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new qel::VelkoScaffold(page, false));
}

void WebviewPage::setState(WebViewState state) { state_ = std::move(state); }

void WebviewPage::act(WebViewAction action) {
  auto* view = qobject_cast<QWebEngineView*>(view_);
  switch (action) {
    case WebViewAction::back:
      if (view) view->back();
      break;
    case WebViewAction::forward:
      if (view) view->forward();
      break;
    case WebViewAction::reload:
      if (view) view->reload();
      break;
    case WebViewAction::share:
      // The desktop's share: the address goes to the clipboard.
      QApplication::clipboard()->setText(state_.currentUrl);
      if (auto* host = MessageHost::of(this)) host->showMessage(QStringLiteral("copied"));
      break;
  }
}

}  // namespace plovix
