/*
 * Keeps one page stack per branch and moves between locations. Each location first passes through
 * resolve, which matches it and follows redirects. After that, go lets apply rebuild only the part
 * of a stack that differs, while push adds a page on top; a location that cannot be resolved ends
 * in showError. The states_ map ties each route to its RouterState, and state() reads it for the
 * current route of the current branch. Navigators are made on first use, and back events are
 * caught by filters on them and on the window.
 */
#include "qel/router/router.h"

#include "platform/logging/logger.h"
#include "qel/router/lazy_page.h"
#include "qel/widgets/navigator.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace qel::router {

namespace {
const platform::Logger& log() { return platform::Logger::get(QStringLiteral("Router")); }

// Already finished with a null value, so a caller waiting on a navigation that failed is not left
// waiting.
QFuture<QVariant> emptyResult() { return QtFuture::makeReadyFuture(QVariant()); }

QVBoxLayout* bareLayout(QWidget* w) {
  auto* layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}
}  // namespace

// Tells the router about pops made by the navigators themselves (Esc, the
// mouse's back button, a back drag).
class Router::PopWatcher : public qel::NavigatorObserver {
 public:
  explicit PopWatcher(Router* router) : router_(router) {}
  void didPop(qel::Route*, qel::Route* previous) override {
    // The uncovered page may have been held since it was placed under another, and a held page
    // does not build itself on a show event. There is no previous page when the last one goes.
    if (previous)
      if (auto* lazy = qobject_cast<LazyPage*>(previous->page())) lazy->ensureBuilt();
    emit router_->locationChanged();
  }

 private:
  Router* router_;
};

// The table keeps pointers into config_.branches, so config_ has to be initialised before table_
// and its branches must not change afterwards.
Router::Router(RouterConfig config, QWidget* parent)
    : QWidget(parent),
      config_(std::move(config)),
      table_(config_.branches),
      popWatcher_(std::make_unique<PopWatcher>(this)) {
  setFocusPolicy(Qt::StrongFocus);
  stack_ = new QStackedWidget;
  // The same index b addresses a branch's stack page, its holder and its navigator slot. The slot
  // stays null until ensureNavigator fills it.
  for (int b = 0; b < table_.branchCount(); ++b) {
    auto* holder = new QWidget;
    bareLayout(holder);
    holders_.push_back(holder);
    navigators_.emplace_back();
    stack_->addWidget(holder);
  }
  QWidget* body = config_.shellBuilder ? config_.shellBuilder(*this, stack_) : stack_;
  bareLayout(this)->addWidget(body);
}

Router::~Router() {
  if (window_) window_->removeEventFilter(this);
  // The navigators go first, while the states their routes drop still exist;
  // no pop is reported now.
  for (auto& nav : navigators_) {
    if (!nav) continue;
    nav->removeObserver(popWatcher_.get());
    delete nav.data();
  }
}

void Router::start() {
  // A plain "/" stands for the first branch's first route, whose pattern may be something else.
  const QString initial = config_.initialLocation == QStringLiteral("/") && branchCount() > 0
                              ? table_.branchLocation(0)
                              : config_.initialLocation;
  go(initial);
  setFocus();
}

// The search starts at the widget itself, so a router finds itself; null comes back when no router
// is above.
Router* Router::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto* r = qobject_cast<Router*>(const_cast<QWidget*>(w))) return r;
  return nullptr;
}

// The level picks one route of the matched chain, 0 being the topmost. The path parameters are
// those of the whole match, so a parent page also sees its child's.
RouterState Router::stateFor(const QString& uri, const Match& match, int level,
                             std::any extra) const {
  const QUrl url(uri);
  RouterState s;
  s.uri = uri;
  s.path = url.path();
  const auto i = static_cast<size_t>(level);
  s.matchedLocation = match.chainLocations[i];
  s.fullPath = match.entry->chainPatterns[i];
  s.name = match.entry->chain[i]->name;
  s.pathParameters = match.pathParameters;
  s.queryParameters = queryParametersOf(url);
  s.extra = std::move(extra);
  return s;
}

// Matches the location, asks the redirect rule, and starts over with its answer until the rule
// gives none or repeats the current location. The same extra is offered in each round. On failure
// the reason is written to *error and nothing is returned.
std::optional<Router::Resolved> Router::resolve(const QString& location, std::any extra,
                                                QString* error) {
  QString current = location;
  for (int redirects = 0;; ++redirects) {
    const auto match = table_.matchLocation(current);
    if (!match) {
      *error = QStringLiteral("no page at %1").arg(current);
      return std::nullopt;
    }
    const int top = static_cast<int>(match->entry->chain.size()) - 1;
    RouterState state = stateFor(current, *match, top, extra);
    std::optional<QString> next;
    if (config_.redirect) {
      try {
        next = config_.redirect(state);
      } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return std::nullopt;
      }
    }
    if (!next || *next == current) return Resolved{*match, std::move(state)};
    // With a limit of 5, five redirects are followed and the sixth fails. This ends rules that
    // send two locations to each other.
    if (redirects + 1 > config_.redirectLimit) {
      *error = QStringLiteral("too many redirects (more than %1), last to %2")
                   .arg(config_.redirectLimit)
                   .arg(*next);
      return std::nullopt;
    }
    current = *next;
  }
}

qel::Navigator* Router::navigatorOf(int branch) const {
  if (branch < 0 || branch >= branchCount()) return nullptr;
  return navigators_[static_cast<size_t>(branch)];
}

// The index is not checked here as it is in navigatorOf, so callers must pass a valid branch.
qel::Navigator* Router::ensureNavigator(int branch) {
  auto& slot = navigators_[static_cast<size_t>(branch)];
  if (slot) return slot;
  auto* nav = new qel::Navigator;
  for (auto* o : config_.observers) nav->addObserver(o);
  nav->addObserver(popWatcher_.get());
  nav->installEventFilter(this);
  holders_[static_cast<size_t>(branch)]->layout()->addWidget(nav);
  slot = nav;
  return nav;
}

// The stack is switched before the signal, so listeners already find the new branch shown. Setting
// the branch that is current and shown does nothing.
void Router::setBranch(int index) {
  if (index == currentBranch_ && stack_->currentIndex() == index) return;
  const bool changed = index != currentBranch_;
  currentBranch_ = index;
  stack_->setCurrentIndex(index);
  if (changed) emit branchChanged(index);
}

qel::Route* Router::makeRoute(const RouterState& state, bool fullscreenDialog, bool held,
                              const std::function<QWidget*(const RouterState&)>& builder) {
  // The matched location becomes the route's object name, which apply compares to find pages it
  // can keep. The query is not part of it, so "/a?x=1" and "/a?x=2" count as the same page.
  qel::QelPage page;
  page.key = state.matchedLocation;
  page.fullscreenDialog = fullscreenDialog;
  page.type = state.queryParameters.value(QStringLiteral("transition")) == QStringLiteral("fade")
                  ? qel::PageRouteType::fade
                  : qel::PageRouteType::slide;
  // The state is captured by value, because a held page may be built long after this navigation
  // has ended.
  page.builder = [builder, state, held] {
    return new LazyPage([builder, state]() -> QWidget* { return builder(state); }, held);
  };
  qel::Route* route = page.createRoute(config_.transitionMs);
  route->setObjectName(page.key);
  states_.insert(route, state);
  // Without this, a later route allocated at the same address could find the state of a destroyed
  // one. With the router as context, the connection ends when the router does.
  connect(route, &QObject::destroyed, this, [this, route] { states_.remove(route); });
  return route;
}

// Answers the level in the target's chain that the current branch's first page stands for. It is
// -1 when the target belongs to this branch anyway, when the branch stands for nothing, or when it
// has no first page yet.
int Router::standInLevel(const Match& m) const {
  if (m.entry->branch == currentBranch_) return -1;
  const QString standsFor = table_.branchStandsFor(currentBranch_);
  const qel::Navigator* nav = navigatorOf(currentBranch_);
  if (standsFor.isEmpty() || !nav || nav->routes().isEmpty()) return -1;
  for (size_t level = 0; level < m.entry->chain.size(); ++level)
    if (m.entry->chain[level]->name == standsFor) return static_cast<int>(level);
  return -1;
}

// Brings a branch's stack in line with the target's chain, keeping the pages both share from the
// bottom up. With "/a" and "/a/b" open, going to "/a/c" keeps "/a", pops "/a/b" and pushes "/a/c".
void Router::apply(const Resolved& target) {
  const Match& m = target.match;
  int branch = m.entry->branch;
  // The chain from level `from` on, above the first `kept` pages of the branch.
  int from = 0;
  int kept = 0;
  if (const int level = standInLevel(m); level >= 0) {
    // The page the current branch starts with stands for that level.
    branch = currentBranch_;
    from = level + 1;
    kept = 1;
  }
  qel::Navigator* nav = ensureNavigator(branch);
  setBranch(branch);
  const int levels = static_cast<int>(m.chainLocations.size());
  auto routes = nav->routes();
  // Turns a position in the stack into a level of the chain. Normally the two are equal; when the
  // first page stands for level 1, from is 2 and kept is 1, so position 1 holds level 2.
  auto levelAt = [&](int position) { return from + position - kept; };
  int common = kept;
  while (levelAt(common) < levels && common < routes.size() &&
         routes[common]->objectName() == m.chainLocations[static_cast<size_t>(levelAt(common))])
    ++common;
  if (common == 0 && !routes.isEmpty()) {
    // Nothing in common: the branch starts a new stack.
    navigators_[static_cast<size_t>(branch)] = nullptr;
    nav->removeObserver(popWatcher_.get());
    // Deletion waits for the event loop, since the call may come from a handler inside one of the
    // old pages.
    nav->deleteLater();
    nav->hide();
    nav = ensureNavigator(branch);
  } else {
    for (qsizetype i = routes.size(); i > common; --i) nav->pop();
  }
  for (int level = levelAt(common); level < levels; ++level) {
    // The target alone gets the resolved state. Pages below it are held, and their state has no
    // query, so a fade asked for in the target's query does not reach them.
    const bool top = level == levels - 1;
    // A page below the target stands at its own location.
    const RouterState state =
        top ? target.state
            : stateFor(m.chainLocations[static_cast<size_t>(level)], m, level, target.state.extra);
    const RouteDef* def = m.entry->chain[static_cast<size_t>(level)];
    nav->push(makeRoute(state, def->fullscreenDialog, !top, def->builder));
    if (!top) nav->completeTransitions();
  }
  // The whole chain was already open, so no page was pushed. The top route stays and takes the new
  // state, which brings in a changed query or extra. When the target is the very route the first
  // page stands for, from equals levels and that page keeps its own state.
  if (levelAt(common) == levels && from < levels && nav->currentRoute())
    states_.insert(nav->currentRoute(), target.state);
  emit locationChanged();
}

QFuture<QVariant> Router::pushResolved(const Resolved& target) {
  const Match& m = target.match;
  // A branch's first page opens in its branch; any other page on top of the
  // page the user is on, in the branch shown.
  const bool branchStart = m.entry->chain.size() == 1;
  const int branch = branchStart ? m.entry->branch : currentBranch_;
  qel::Navigator* nav = ensureNavigator(branch);
  // With no page to push onto, apply builds the whole chain, parents included. It may settle on
  // another branch than the one chosen here, so the result is looked up through currentBranch_.
  if (nav->routes().isEmpty()) {
    apply(target);
    qel::Navigator* shown = navigatorOf(currentBranch_);
    return shown && shown->currentRoute() ? shown->currentRoute()->result() : emptyResult();
  }
  setBranch(branch);
  // Unlike apply, this compares nothing: pushing one location twice stacks two pages. Only the
  // last route of the chain is opened, without its parents.
  const RouteDef* def = m.entry->chain.back();
  auto result = nav->push(makeRoute(target.state, def->fullscreenDialog, false, def->builder));
  emit locationChanged();
  return result;
}

void Router::showError(const QString& message) {
  log().warning(QStringLiteral("navigation failed: %1").arg(message));
  RouterState s;
  s.name = QStringLiteral("error");
  s.matchedLocation = QStringLiteral("error");
  s.uri = location();
  s.error = message;
  auto builder =
      config_.errorBuilder ? config_.errorBuilder : [](const RouterState& st) -> QWidget* {
    auto* label = new QLabel(st.error);
    // The message can quote the requested location, and any tags in it should appear as text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
  };
  // The error page goes on top of the current branch, leaving the pages under it in place to go
  // back to.
  qel::Navigator* nav = ensureNavigator(currentBranch_);
  stack_->setCurrentIndex(currentBranch_);
  // makeRoute reads the transition from the query parameters, so this entry is what makes the
  // error page fade in.
  s.queryParameters.insert(QStringLiteral("transition"), QStringLiteral("fade"));
  nav->push(makeRoute(s, false, false, builder));
  emit locationChanged();
}

bool Router::go(const QString& location, std::any extra) {
  QString error;
  const auto target = resolve(location, std::move(extra), &error);
  if (!target) {
    showError(error);
    return false;
  }
  apply(*target);
  return true;
}

// Turns a RouteError from the table into an error page and an empty answer, so callers only test
// the result.
std::optional<QString> Router::locationOf(const QString& name, const Params& pathParameters,
                                          const Params& queryParameters) {
  try {
    return table_.namedLocation(name, pathParameters, queryParameters);
  } catch (const RouteError& e) {
    showError(QString::fromUtf8(e.what()));
    return std::nullopt;
  }
}

bool Router::goNamed(const QString& name, const Params& pathParameters,
                     const Params& queryParameters, std::any extra) {
  // The name becomes a location first and then takes the ordinary way, so the redirect rule
  // applies to named navigation too.
  const auto location = locationOf(name, pathParameters, queryParameters);
  return location && go(*location, std::move(extra));
}

QFuture<QVariant> Router::push(const QString& location, std::any extra) {
  QString error;
  const auto target = resolve(location, std::move(extra), &error);
  if (!target) {
    showError(error);
    return emptyResult();
  }
  return pushResolved(*target);
}

QFuture<QVariant> Router::pushNamed(const QString& name, const Params& pathParameters,
                                    const Params& queryParameters, std::any extra) {
  const auto location = locationOf(name, pathParameters, queryParameters);
  return location ? push(*location, std::move(extra)) : emptyResult();
}

bool Router::canPop() const {
  const qel::Navigator* nav = navigatorOf(currentBranch_);
  return nav && nav->canPop();
}

void Router::pop(const QVariant& result) {
  qel::Navigator* nav = navigatorOf(currentBranch_);
  if (nav && nav->canPop()) nav->pop(result);
}

// A branch opened before comes back with its stack as it was left. One without pages, or any with
// initialLocation set, goes through go, which follows redirects and cuts the stack back to the
// first page. An index out of range is ignored.
void Router::goBranch(int index, bool initialLocation) {
  if (index < 0 || index >= branchCount()) return;
  const qel::Navigator* nav = navigatorOf(index);
  if (!nav || nav->routes().isEmpty() || initialLocation) {
    go(table_.branchLocation(index));
    return;
  }
  setBranch(index);
  emit locationChanged();
}

// The reference points into states_ or at empty_. Copy it before navigating, since that can
// replace or remove the entry.
const RouterState& Router::state() const {
  const qel::Navigator* nav = navigatorOf(currentBranch_);
  if (!nav || !nav->currentRoute()) return empty_;
  const auto it = states_.find(nav->currentRoute());
  return it == states_.end() ? empty_ : *it;
}

bool Router::back() {
  qel::Navigator* nav = navigatorOf(currentBranch_);
  if (!nav || !nav->currentRoute()) return false;
  // Content that has not been built is null, and the cast then finds no interceptor.
  if (auto* lazy = qobject_cast<LazyPage*>(nav->currentRoute()->page()))
    if (auto* interceptor = dynamic_cast<BackInterceptor*>(lazy->content()))
      if (interceptor->interceptBack()) return true;
  // A dialog on top answers the back action itself (it may not close yet).
  return nav->maybePop();
}

namespace {
bool isBackEvent(QEvent* e) {
  if (e->type() == QEvent::KeyPress) return static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
  if (e->type() == QEvent::MouseButtonPress)
    return static_cast<QMouseEvent*>(e)->button() == Qt::BackButton;
  return false;
}
}  // namespace

void Router::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The back action is heard wherever the focus is in the window (beside
  // the router, say, or nowhere), not only inside it.
  if (window() == this || window() == window_) return;
  // The router has moved to another window; a filter left on the old one would still answer back
  // events there.
  if (window_) window_->removeEventFilter(this);
  window_ = window();
  window_->installEventFilter(this);
}

// The navigators' own back handling would pop past a page that handles the
// back action itself, so the router takes those events first.
bool Router::eventFilter(QObject* watched, QEvent* e) {
  // When back() finds nothing to do, the event goes on to the watched object's own handling.
  if (isBackEvent(e) && back()) {
    e->accept();
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

// Covers events delivered to the router itself, as when it is the window and no window filter is
// installed.
void Router::keyPressEvent(QKeyEvent* e) {
  if (isBackEvent(e) && back()) {
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

void Router::mousePressEvent(QMouseEvent* e) {
  if (isBackEvent(e) && back()) {
    e->accept();
    return;
  }
  QWidget::mousePressEvent(e);
}

}  // namespace qel::router
