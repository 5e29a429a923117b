/*
 * Lays a floating tab bar over a stack of pages, with one tab controller driving both. Once the
 * state container is ready, attach() reads the preferences and the account, then starts watching
 * the tab configuration, whose items arrive in setItems(). A changed tab count swaps the
 * controller, and its controllerChanged signal leads to rebuild(); an equal count calls rebuild()
 * directly. rebuild() makes a new bar each time but reuses pages by key from views_, so tab index
 * and page index must stay in step, with the drawer at 0.
 */
#include "plovix/components/home/widgets/home_tab_view.h"

#include "platform/state/container.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/home/widgets/container_watch.h"
#include "plovix/components/home/widgets/glyph_label.h"
#include "plovix/components/home/widgets/home_app_bar.h"
#include "plovix/core/misc/language_change.h"
#include "plovix/core/preferences/general_preferences.h"
#include "qel/misc/app_theme.h"
#include "qel/misc/rounded_box.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/tab_bar.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace plovix {

// With a bar height of 56 and a spacing of 16, a bottom bar gives {0, 72} and a top bar gives {56,
// nullopt}: only the edge that holds the bar is kept clear.
HomeTimelineOffsets homeTimelineOffsets(double barHeight, double baseSpacing, bool bottomAppBar) {
  if (bottomAppBar) return {0, barHeight + baseSpacing};
  return {barHeight, std::nullopt};
}

// --- controller ---------------------------------------------------------------

HomeTabController::HomeTabController(int count, int initialIndex, QWidget* parent)
    : QWidget(parent) {
  // With no visible entry the only tab is the drawer.
  controller_ = new qel::TabController(count, std::min(initialIndex, count - 1), this);
}

// The new controller is stored and announced before the old one is released, and deleteLater()
// keeps the old one alive while listeners still hold it. The index is clamped, so reset(1, 1)
// selects tab 0.
void HomeTabController::reset(int count, int index) {
  auto* old = controller_;
  controller_ = new qel::TabController(count, std::min(index, count - 1), this);
  emit controllerChanged(controller_);
  old->deleteLater();
}

// An unchanged count returns early and keeps the selection. Otherwise the last tab is selected:
// going from 4 tabs to 5 opens index 4.
void HomeTabController::setCount(int count) {
  if (count == controller_->length()) return;
  auto* old = controller_;
  controller_ = new qel::TabController(count, count - 1, this);
  emit controllerChanged(controller_);
  old->deleteLater();
}

// The search starts at the widget itself, so passing the owner returns the owner.
HomeTabController* HomeTabController::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto* owner = qobject_cast<HomeTabController*>(const_cast<QWidget*>(w))) return owner;
  return nullptr;
}

// --- tab bar --------------------------------------------------------------------

HomeTabBar::HomeTabBar(const QList<HomeTabItem>& items, HomeTabIconEdition edition,
                       qel::TabController* controller, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("HomeTabBar"));
  // The bar may be made before it sits under the app's theme, and the theme
  // changes while it is shown: its colours are read when drawn.
  const auto primary = qel::ThemeColor::role(&qel::ColorScheme::primary);
  const auto onPrimary = qel::ThemeColor::role(&qel::ColorScheme::onPrimary);
  QList<qel::VelkoTab*> tabs;
  qel::VelkoTab::Options drawer;
  // The drawer tab: a bars glyph turned a quarter.
  drawer.icon = new GlyphLabel(QString(QChar(0xe3c7)), std::nullopt, 0.25);
  drawer.cardColor = qel::ThemeColor(qel::alternateCardColorOf);
  drawer.selectedCardColor = primary;
  drawer.selectedForegroundColor = onPrimary;
  // The drawer goes in first, so that tab 0 matches page 0 of the view.
  tabs << new qel::VelkoTab(drawer);
  for (const HomeTabItem& item : items) {
    qel::VelkoTab::Options o;
    o.icon = new HomeTabEntryIcon(item.icon, std::nullopt, edition);
    // An entry without a name leaves the text unset, which gives a tab with an icon only.
    if (!item.name.isEmpty()) o.text = item.name;
    o.textStyle.fontSize = 15;
    o.cardColor = qel::Argb{0x00000000};
    o.selectedCardColor = primary;
    o.selectedForegroundColor = onPrimary;
    tabs << new qel::VelkoTab(o);
  }
  qel::VelkoTabBar::Options bo;
  bo.tabs = tabs;
  // Unlike the colours, the spacing is read once, here, and from the parent where there is one.
  const double small = qel::spacingOf(parent ? parent : this).small;
  bo.padding = qel::EdgeInsets::all(small);
  bo.controller = controller;
  bo.enabled = true;
  bar_ = new qel::VelkoTabBar(bo, this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar_);
  setFixedHeight(55);
  // The row of tabs is an inner widget, so its resizes can only be noticed from here through an
  // event filter.
  if (bar_->widget()) bar_->widget()->installEventFilter(this);
}

// Only observes: the event is passed on to the base class, so the inner widget still handles its
// own resize.
bool HomeTabBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && bar_ && watched == bar_->widget()) emit sizeHintChanged();
  return QWidget::eventFilter(watched, event);
}

// The width follows the inner row, so a row hinting 300 gives 302; 200 stands in while there is no
// inner widget.
QSize HomeTabBar::sizeHint() const {
  return {bar_->widget() ? bar_->widget()->sizeHint().width() + 2 : 200, 55};
}

void HomeTabBar::paintEvent(QPaintEvent* e) {
  // Repainted with the band under it on every scroll step: no large
  // antialiased fill.
  QPainter p(this);
  qel::paintRoundedBox(p, rect(), e->rect(), qel::toQColor(qel::alternateCardColorOf(this)),
                       std::nullopt, 10, devicePixelRatioF());
}

// --- view -----------------------------------------------------------------------

HomeTabView::HomeTabView(HomeTabViewOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("HomeTabView"));
  // Index 1 is clamped to 0 here, so the view starts with the drawer as its only page until a
  // configuration arrives.
  controllerOwner_ = new HomeTabController(1, 1, this);
  pages_ = new HomeTabPages(controllerOwner_);
  drawer_ = options_.drawer ? options_.drawer() : new QWidget;
  pages_->setPages({drawer_});
  pages_->setController(controller());
  // Connected before the container is attached, because the first items reset the controller and
  // reach rebuild() only through this signal.
  connect(controllerOwner_, &HomeTabController::controllerChanged, this, [this] { rebuild(); });
  whenContainerReady(this, [this](platform::state::ProviderContainer& c) { attach(c); });
  plovix::followLanguage(this, [this] { retext(); });
}

// The QWidget base deletes the children after this body, so the listener is cut first and cannot
// run on a partly destroyed view.
HomeTabView::~HomeTabView() { disconnect(tabListener_); }

qel::TabController* HomeTabView::controller() const { return controllerOwner_->controller(); }

// The order matters: watchTabs calls back at once and so runs rebuild() from inside this method.
// The container, the bar position and the user id must be set by then, or the first pages would be
// made as blanks or with the wrong offsets.
void HomeTabView::attach(platform::state::ProviderContainer& c) {
  container_ = &c;
  pages_->setClock(&c.clock());
  bottomAppBar_ = c.read(generalPreferencesProvider).bottomAppBar;
  prefsSubscription_ = c.listen(generalPreferencesProvider, [this](const GeneralPreferences& g) {
    setBottomAppBar(g.bottomAppBar);
  });
  // The timelines belong to the signed-in account: none are made before a
  // sign-in, and a new account gets new ones.
  const auto userOf = [](const AuthenticationState& state) {
    return state.user() ? std::optional<QString>(state.user()->id()) : std::nullopt;
  };
  userId_ = userOf(c.read(authenticationStateProvider));
  authSubscription_ =
      c.listen(authenticationStateProvider, [this, userOf](const AuthenticationState& state) {
        const auto id = userOf(state);
        // Other changes to the state of the same account keep the pages.
        if (id == userId_) return;
        userId_ = id;
        for (auto& view : views_)
          if (view) view->deleteLater();
        // With the map emptied, rebuild() finds nothing to reuse and makes every entry's page
        // anew, including blanks left from before a sign-in. Without a bar no configuration has
        // arrived yet, and the first one will build the pages.
        views_.clear();
        if (bar_) rebuild();
      });
  if (options_.watchTabs)
    tabsSubscription_ =
        options_.watchTabs(c, [this](QList<HomeTabItem> items) { setItems(std::move(items)); });
}

void HomeTabView::retext() {
  if (options_.drawer) {
    QWidget* old = drawer_;
    drawer_ = options_.drawer();
    QList<QWidget*> pages{drawer_};
    // Only page 0 is replaced; the others are carried over, with a blank for one already
    // destroyed, so the indexes do not shift.
    for (const auto& page : pages_->pages().mid(1)) pages << (page ? page.data() : new QWidget);
    pages_->setPages(pages);
    old->hide();
    old->deleteLater();
  }
  if (container_ && options_.followLanguage) options_.followLanguage(*container_);
}

void HomeTabView::setItems(QList<HomeTabItem> items) {
  // The bar_ test matters for a first configuration with no entries: it equals the initial items_,
  // yet the bar still has to be built.
  if (bar_ && items == items_) return;
  items_ = std::move(items);
  const int count = static_cast<int>(items_.size()) + 1;
  // A new controller rebuilds the view through controllerChanged.
  if (!bar_) {
    controllerOwner_->reset(count, 1);  // the first configuration opens on tab 1
  } else if (count != controller()->length()) {
    controllerOwner_->setCount(count);
  } else {
    // With the count unchanged the controller stays, and with it the selected index, even if
    // entries were renamed or reordered.
    rebuild();
  }
}

void HomeTabView::setBottomAppBar(bool value) {
  // The listener hears every preference change, so an equal value must not cost a rebuild.
  if (value == bottomAppBar_) return;
  bottomAppBar_ = value;
  rebuild();
}

void HomeTabView::rebuild() {
  const double barHeight = HomeAppBar::height(this, bottomAppBar_);
  const HomeTimelineOffsets offsets =
      homeTimelineOffsets(barHeight, qel::spacingOf(this).base, bottomAppBar_);
  QHash<QString, QPointer<QWidget>> kept;
  QList<QWidget*> pages{drawer_};
  QHash<QString, int> seen;
  for (const HomeTabItem& item : items_) {
    const QString base =
        (item.type ? toString(*item.type) : QStringLiteral("none")) + QLatin1Char(':') + item.id;
    // Equal ids (which the stored-value checks allow) get one page each.
    const QString key = base + QLatin1Char('#') + QString::number(seen[base]++);
    // take() moves a reused page out of views_, so whatever remains after the loop belongs to
    // entries that are gone.
    QPointer<QWidget> page = views_.take(key);
    if (!page)
      page = options_.view && container_ && userId_ ? options_.view(*container_, item, offsets)
                                                    : new QWidget;
    kept.insert(key, page);
    pages << page;
  }
  // Deleted later rather than at once, as pages_ still holds these widgets until setPages() below.
  for (auto& stale : views_)
    if (stale) stale->deleteLater();
  views_ = kept;
  pages_->setPages(pages);
  pages_->setController(controller());

  // The controller may be the same as before, and connecting again without this would run the
  // listener twice per change.
  disconnect(tabListener_);
  tabListener_ = connect(controller(), &qel::TabController::animationValueChanged, this,
                         [this] { resetScrollDirection(); });
  // A replaced controller is still alive here, since it was only marked for later deletion, so the
  // old bar goes before its controller does.
  delete bar_;
  bar_ = new HomeTabBar(items_, options_.icons, controller(), this);
  // Sized to its tabs and centred again whenever a label folds or unfolds,
  // so no tab is ever scrolled out of a bar placed at another width.
  connect(bar_, &HomeTabBar::sizeHintChanged, this, &HomeTabView::placeBar);
  bar_->show();
  placeBar();
}

void HomeTabView::resetScrollDirection() {
  auto* scope = qel::UserScrollDirection::of(this);
  if (!scope || scope->direction() == qel::ScrollDirection::forward) return;
  // The reset runs from the event loop, by which time the scope may have been destroyed; the
  // guarded pointer then turns it into a no-op.
  QPointer<qel::UserScrollDirection> guard(scope);
  QMetaObject::invokeMethod(
      this,
      [guard] {
        if (guard) guard->resetToForward();
      },
      Qt::QueuedConnection);
}

// pages_ is a child of the controller owner, so it takes the owner's local rect rather than the
// view's geometry.
void HomeTabView::resizeEvent(QResizeEvent*) {
  controllerOwner_->setGeometry(rect());
  pages_->setGeometry(controllerOwner_->rect());
  placeBar();
}

// At width 400 with a base spacing of 16, up to 368 is available: a bar hinting 500 is cut to 368
// at x 16, and one hinting 200 sits at x 100. At the bottom of a view 800 high without insets, the
// gap of 8 and the bar height of 55 give y 737.
void HomeTabView::placeBar() {
  if (!bar_) return;
  const int margin = static_cast<int>(qel::spacingOf(this).base);
  const int available = std::max(0, width() - 2 * margin);
  const int w = std::min(available, bar_->sizeHint().width());
  const QMargins insets = qel::windowInsetsOf(this);
  const int gap = static_cast<int>(qel::spacingOf(this).base / 2);
  const int y =
      bottomAppBar_ ? height() - insets.bottom() - gap - bar_->height() : insets.top() + gap;
  bar_->setGeometry((width() - w) / 2, y, w, bar_->height());
  // The pages are siblings covering the whole view, so the bar has to be lifted above them.
  bar_->raise();
}

}  // namespace plovix
