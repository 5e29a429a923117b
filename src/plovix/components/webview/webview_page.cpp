/*
 * Shows one web address in an embedded engine view and mirrors that view's navigation state into a
 * notifier. Engine events flow into the notifier, which publishes a new state for each; the action
 * menu reads that state when it is pressed and sends its commands back through the same notifier
 * to the view. The page takes the notifier from a provider keyed by the address and attaches a
 * view only if the address passes the web check and an engine can be had. Otherwise a text label
 * fills the view's place.
 */
#include "plovix/components/webview/webview_page.h"

#include "platform/http/web_url.h"
#include "platform/state/container.h"
#include "plovix/components/tweet/provider/app_routes.h"
#include "plovix/components/tweet/widgets/tweet_icons.h"
#include "plovix/components/webview/web_engine_check.h"
#include "plovix/components/webview/web_engine_module.h"
#include "qel/router/router.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/qel_icon.h"
#include "qel/widgets/scaffold.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace plovix {

namespace {

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

// A missing title prints as null, which keeps it apart from a title that is present but empty.
QString WebViewState::toString() const {
  return QStringLiteral("WebViewState(currentUrl: ") + currentUrl +
         QStringLiteral(", canGoBack: ") + boolText(canGoBack) +
         QStringLiteral(", canGoForward: ") + boolText(canGoForward) + QStringLiteral(", title: ") +
         (title ? *title : QStringLiteral("null")) + QStringLiteral(", loading: ") +
         boolText(loading) + QStringLiteral(", progress: ") + QString::number(progress) + u')';
}

// Starting from the requested address gives share something to send before the engine has reported
// any address.
WebViewStateNotifier::WebViewStateNotifier(const QString& initialUrl)
    : StateNotifier(WebViewState{initialUrl, false, false, std::nullopt, false, 0}) {}

void WebViewStateNotifier::attach(EngineView* view) {
  view_ = view;
  // The view may outlive this notifier (it is deleted with its page's
  // children, after the page's members).
  auto update = [this, view, alive = lifetime_.ticket()](auto change) {
    // This test must come first: state() and setState() go through `this`, which is gone once the
    // ticket has lapsed.
    if (!alive) return;
    // The change is made on a copy, so a single setState() publishes the changed field together
    // with fresh history flags.
    WebViewState s = state();
    change(s);
    // No handler below reports history changes, so both flags are read again from the view at each
    // event; a title change refreshes them too.
    s.canGoBack = view->canGoBack();
    s.canGoForward = view->canGoForward();
    setState(std::move(s));
  };
  // Each handler holds its own copy of `update`, since the local one ends with this method. The
  // handlers sit in the view's own events, so the raw `view` they carry is the object that calls
  // them.
  view->events.urlChanged = [update](const QUrl& url) {
    update([&](WebViewState& s) { s.currentUrl = url.toString(); });
  };
  view->events.titleChanged = [update](const QString& title) {
    update([&](WebViewState& s) { s.title = title; });
  };
  view->events.loadStarted = [update] { update([](WebViewState& s) { s.loading = true; }); };
  view->events.loadProgress = [update](int p) { update([&](WebViewState& s) { s.progress = p; }); };
  // The flag is dropped, so loading ends whichever value it carries. The progress keeps its last
  // reported number.
  view->events.loadFinished = [update](bool) {
    update([](WebViewState& s) { s.loading = false; });
  };
}

// The QPointer turns null when the view is destroyed, so the commands do nothing after that as
// well as before attach().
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

namespace {

// A Material glyph in its button's foreground, so a disabled entry is dimmed.
class MenuGlyph : public QWidget {
 public:
  MenuGlyph(const QString& name, bool mirrorInRtl) : glyph_(icons::material(name)) {
    setObjectName(name);
    mirror_ = mirrorInRtl;
    // The glyph lies on top of its button and would otherwise take the mouse events meant for it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return {extent(), extent()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (mirror_ && layoutDirection() == Qt::RightToLeft) {
      // Flips the glyph in place: at a width of 24, x = 0 lands on 24 and x = 24 on 0. Without the
      // shift, the negative scale would draw it left of the widget.
      p.translate(width(), 0);
      p.scale(-1, 1);
    }
    paintIconGlyph(p, rect(), glyph_, extent(), palette().color(QPalette::WindowText));
  }

 private:
  // Both the size hint and the painting use this, so they agree on the theme's icon size; a
  // fraction is cut off, and 24 stands in where the theme sets none.
  int extent() const { return static_cast<int>(qel::themeOf(this).iconTheme.size.value_or(24)); }
  IconGlyphRef glyph_;
  bool mirror_ = false;
};

}  // namespace

// The base is constructed before notifier_ and share_, so the two lambdas handed to it may run
// only after construction has finished.
WebViewActions::WebViewActions(std::shared_ptr<WebViewStateNotifier> notifier,
                               std::function<void(const QString&)> share)
    : QelPopupMenuButton<WebViewAction>(
          [this](QWidget*) {
            // Built at each press, so the row shows where the view can go now.
            const WebViewState& s = notifier_->state();
            auto entry = [](const QString& glyph, bool mirror, WebViewAction a, bool enabled) {
              qel::QelButton* b = qel::QelPopupMenuIcon(new MenuGlyph(glyph, mirror),
                                                        QVariant::fromValue(a), enabled);
              b->setObjectName(glyph);
              return b;
            };
            // Back and forward point along the reading direction and are mirrored in right-to-left
            // layouts; refresh is not, and it stays enabled whatever the history.
            auto* row = qel::QelPopupMenuRow(
                {entry(QStringLiteral("arrow_back"), true, WebViewAction::back, s.canGoBack),
                 entry(QStringLiteral("arrow_forward"), true, WebViewAction::forward,
                       s.canGoForward),
                 entry(QStringLiteral("refresh"), false, WebViewAction::reload, true)});
            auto* shareTile = new qel::QelPopupMenuListTile(
                new MenuGlyph(QStringLiteral("share"), false), QStringLiteral("share url"),
                QVariant::fromValue(WebViewAction::share));
            return QList<QWidget*>{row, shareTile};
          },
          [this](const WebViewAction& a) { act(a); }),
      notifier_(std::move(notifier)),
      share_(std::move(share)) {
  setObjectName(QStringLiteral("webViewActions"));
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
      // Sends the address in the state, not the one the page was opened with: after a link from
      // page A to page B has been reported, B is shared.
      if (share_) share_(notifier_->state().currentUrl);
      break;
  }
}

WebviewPage::WebviewPage(platform::state::ProviderContainer& container, const QString& initialUrl,
                         QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("WebviewPage"));
  const auto provider = webViewProvider(initialUrl);
  // The callback is empty because only the subscription matters: it keeps the provider's entry in
  // use while the page lives. It is taken before the read, so the notifier fetched next belongs to
  // an entry already being watched.
  watch_ = container.listen(*provider, [](const WebViewState&) {});
  notifier_ = container.read(provider->notifier());
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);

  auto* bar = new QHBoxLayout;
  auto* close = new qel::QelIcon(qel::IconGlyph::clear);
  bar->addWidget(qel::QelButton::transparent(close, nullptr, [this] {
    // The router is looked up at the click, when the page has its place in the widget tree;
    // without one, the click does nothing.
    if (auto* router = qel::router::Router::of(this)) router->back();
  }));
  bar->addStretch();
  actions_ = new WebViewActions(notifier_, container.read(shareTextProvider));
  bar->addWidget(actions_);
  column->addLayout(bar);

  // Tested ahead of the engine, so a refused address never causes the engine module to be
  // requested.
  if (!platform::isWebUrl(initialUrl)) {
    auto* label = new QLabel(QStringLiteral("Only http and https addresses can be opened."));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label, 1);
  } else if (WebEngineModule* engine = webEngineCanStart() ? webEngineModule() : nullptr; !engine) {
    // Reached when the start check fails or the module comes back null; the module is not
    // requested at all after a failed check.
    auto* label = new QLabel(QStringLiteral("no web view"));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label, 1);
  } else {
    // Follows only http and https links.
    auto* view = engine->newView([](const QUrl& url) { return platform::isWebUrl(url); }, nullptr);
    // Attached before the load, so that the first events of that load already reach the state.
    notifier_->attach(view);
    view->load(QUrl(initialUrl));
    column->addWidget(view, 1);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new qel::VelkoScaffold(page, false));
}

}  // namespace plovix
