/*
 * Builds the home drawer and moves its entries with the swipe between tab 0 and tab 1. Once a
 * container is found, attach() reads the preferences and listens to them and to the sign-in state.
 * A change that affects the content goes to rebuild(), which builds at once when the drawer is
 * visible and otherwise marks it stale until it is shown or asked for. The tab position travels
 * separately, through DrawerAnimationListener to applyAnimation(), which shifts and fades the
 * boxes kept in items_.
 */
#include "plovix/components/home/widgets/home_drawer.h"

#include "platform/state/container.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/home/widgets/container_watch.h"
#include "plovix/components/home/widgets/glyph_label.h"
#include "plovix/components/home/widgets/home_app_bar.h"
#include "plovix/components/home/widgets/home_tab_view.h"
#include "plovix/components/home/widgets/logout_dialog.h"
#include "plovix/components/login/login.h"
#include "plovix/core/preferences/general_preferences.h"
#include "plovix/core/services/message_service.h"
#include "qel/l10n/l10n.h"
#include "qel/l10n/s.h"
#include "qel/router/router.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/connection_count.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/spacers.h"
#include "qel/widgets/tab_bar.h"
#include "qel/widgets/velko_image.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace plovix {

namespace {

// One UTF-16 unit is enough as long as the glyph codes stay below 0x10000.
QString g(char16_t code) { return QString(QChar(code)); }

// Moves its child sideways by a fraction of its width and fades it.
class ShiftBox final : public QWidget {
 public:
  explicit ShiftBox(QWidget* child) : child_(child) {
    child->setParent(this);
    // The layout sees the box in place of the child, so the box takes over its size policy, as it
    // does its size hints below.
    setSizePolicy(child->sizePolicy());
  }
  void setShift(double fraction, double opacity) {
    fraction_ = fraction;
    if (opacity >= 1) {
      // Removing the effect deletes it, so an item at rest is painted directly again.
      setGraphicsEffect(nullptr);
    } else {
      // Reused while the swipe goes on; a new effect is made just when the item leaves full
      // opacity.
      auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
      if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
      }
      effect->setOpacity(opacity);
    }
    place();
  }
  QSize sizeHint() const override { return child_->sizeHint(); }
  QSize minimumSizeHint() const override { return child_->minimumSizeHint(); }
  bool hasHeightForWidth() const override { return child_->hasHeightForWidth(); }
  int heightForWidth(int w) const override { return child_->heightForWidth(w); }

 protected:
  // The shift is a fraction of the width, so its pixels must be worked out again after a resize.
  void resizeEvent(QResizeEvent*) override { place(); }

 private:
  void place() {
    // A fraction of -0.3 in a box 200 wide puts the child at x = -60, and the box clips the part
    // outside it.
    const int dx = static_cast<int>(std::lround(fraction_ * width()));
    child_->setGeometry(dx, 0, width(), height());
  }
  QWidget* child_;
  double fraction_ = 0;
};

// A card that opens a route when clicked.
class TapCard final : public QWidget {
 public:
  explicit TapCard(std::function<void()> onTap) : onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A press that is dragged off the card and released outside it does nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_)
      onTap_();
  }

 private:
  std::function<void()> onTap_;
};

// A text in a role of the theme's text styles, on the background's colour.
class ThemedText final : public qel::Themed<qel::ElidedText> {
 public:
  ThemedText(const QString& text, qel::TextRole role) : role_(role) {
    setText(text);
    setMaxLines(1);
  }

 protected:
  void applyTheme() override {
    const qel::ThemeData& theme = qel::themeOf(this);
    qel::TextStyle style = theme.textTheme.styleOr(role_);
    // A colour set by the text style wins over the scheme's.
    if (!style.color) style.color = theme.colorScheme.onBackground;
    setStyle(style);
  }

 private:
  qel::TextRole role_;
};

}  // namespace

namespace {
// openEntry() tests `signOut` before it looks at the route, so this entry needs none.
DrawerEntry signOutEntry() {
  return {qel::S::current().logout(), g(0xe9ba), QString(), false, true};
}
}  // namespace

// Titles are read in the language current at this call, and the drawer keeps the list it is given.
QList<DrawerEntry> drawerEntries() {
  const qel::S& s = qel::S::current();
  return {
      {s.tweet(), g(0xe3c9), QStringLiteral("compose")},
      {s.mentions(), g(0xe399), QStringLiteral("mentions")},
      {s.search(), g(0xe8b6), QStringLiteral("search")},
      {QStringLiteral("My Tweets"), g(0xef42), QStringLiteral("mytweets_list"), true},
      {s.bookmarks(), g(0xe867), QStringLiteral("bookmark"), true},
      {s.likes(), g(0xe87e), QStringLiteral("mylikes")},
      {s.lists(), g(0xe241), QStringLiteral("list_show"), true},
      {s.downloadCenter(), g(0xf090), QStringLiteral("download_page")},
      {s.blacklist(), g(0xe14b), QStringLiteral("black_list_show"), true},
      {QStringLiteral("Mute keyWord"), g(0xe04f), QStringLiteral("mutes_list_show"), true},
      {s.settings(), g(0xe8b8), QStringLiteral("settings")},
      signOutEntry(),
  };
}

// Five entries with the sign-out one. build() treats more than five as the long column, so a sixth
// here would also change the closing spacers.
QList<DrawerEntry> drawerEntries2() {
  const qel::S& s = qel::S::current();
  return {
      {QStringLiteral("My Tweets"), g(0xef42), QStringLiteral("mytweets_list"), true},
      {s.bookmarks(), g(0xe867), QStringLiteral("bookmark"), true},
      {s.likes(), g(0xe87e), QStringLiteral("mylikes")},
      {s.settings(), g(0xe8b8), QStringLiteral("settings")},
      signOutEntry(),
  };
}

// Later items start further out, from -0.3 widths at index 0 towards -2, and all of them reach 0
// at value 1. Item 5 of 10 at value 0.5 has t = 0.5 and start = -0.15 - 1 = -1.15, so its shift is
// -0.575, or 0.575 from right to left.
double drawerEntryShift(int index, int count, double value, bool rightToLeft) {
  const double t = count > 0 ? static_cast<double>(index) / count : 0;
  const double start = -0.3 * (1 - t) - 2 * t;
  const double shift = start * (1 - value);
  return rightToLeft ? -shift : shift;
}

// --- animation ------------------------------------------------------------------

void DrawerAnimationListener::setController(qel::TabController* controller) {
  if (controller == controller_) return;
  // The old controller is cut off first, so its positions can no longer change the value.
  disconnect(connection_);
  controller_ = controller;
  if (!controller) return;
  connection_ = connect(controller, &qel::TabController::animationValueChanged, this,
                        [this](double position) { onPosition(position); });
  // The signal tells of later moves; the present position has to be fetched here.
  onPosition(controller->animationValue());
}

void DrawerAnimationListener::onPosition(double position) {
  // Position 0 gives 1, 0.25 gives 0.75 and 1 gives 0. Positions outside that range, and repeats,
  // emit nothing.
  const double v = 1 - position;
  if (v < 0 || v > 1 || v == value_) return;
  value_ = v;
  emit valueChanged(v);
}

// --- drawer ---------------------------------------------------------------------

HomeDrawer::HomeDrawer(QList<DrawerEntry> entries, QWidget* parent)
    : QWidget(parent), entries_(std::move(entries)), animation_(new DrawerAnimationListener(this)) {
  setObjectName(QStringLiteral("HomeDrawer"));
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  column_ = new QWidget;
  auto* outer = new QVBoxLayout(column_);
  const int base = static_cast<int>(qel::spacingOf(this).base);
  outer->setContentsMargins(base, 0, base, 0);
  outer->setSpacing(0);
  // The blocks have a layout of their own, so build() can empty it without removing the stretch
  // that follows.
  blocks_ = new QVBoxLayout;
  blocks_->setContentsMargins(0, 0, 0, 0);
  blocks_->setSpacing(0);
  outer->addLayout(blocks_);
  outer->addStretch(1);
  // Must come before the background fill is turned off, because QScrollArea::setWidget() turns it
  // on for the widget.
  scroll->setWidget(column_);
  // The page's background shows through.
  column_->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  connect(animation_, &DrawerAnimationListener::valueChanged, this, [this] { applyAnimation(); });
  // Comes last because attach() may run at once, and it needs blocks_ and animation_ in place.
  whenContainerReady(this, [this](platform::state::ProviderContainer& c) { attach(c); });
}

bool HomeDrawer::event(QEvent* e) {
  // The controller is found once the drawer sits in the tab view.
  if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) {
    // The lookup is repeated on each reparent and show, but the connection is renewed just when a
    // different owner is found.
    if (auto* owner = HomeTabController::of(this); owner && owner != owner_) {
      disconnect(ownerConnection_);
      owner_ = owner;
      ownerConnection_ = connect(owner, &HomeTabController::controllerChanged, animation_,
                                 &DrawerAnimationListener::setController);
      // controllerChanged reports later swaps, so the controller already in use is passed on by
      // hand.
      animation_->setController(owner->controller());
    }
  }
  // Changes that arrived while the drawer was hidden take effect here.
  if (e->type() == QEvent::Show) buildIfStale();
  return QWidget::event(e);
}

void HomeDrawer::attach(platform::state::ProviderContainer& c) {
  // Kept as a plain pointer for later builds and the sign-out, so the container must outlive those
  // uses.
  container_ = &c;
  performanceMode_ = c.read(generalPreferencesProvider).performanceMode;
  bottomAppBar_ = c.read(generalPreferencesProvider).bottomAppBar;
  prefsSubscription_ = c.listen(generalPreferencesProvider, [this](const GeneralPreferences& g) {
    // The bar's side decides the paddings that build() creates, so it needs new content. The
    // performance mode alone changes just the shift and fade of the boxes already there.
    if (g.bottomAppBar != bottomAppBar_) {
      bottomAppBar_ = g.bottomAppBar;
      performanceMode_ = g.performanceMode;
      rebuild();
    } else if (g.performanceMode != performanceMode_) {
      performanceMode_ = g.performanceMode;
      applyAnimation();
    }
  });
  authSubscription_ =
      c.listen(authenticationStateProvider, [this](const AuthenticationState&) { rebuild(); });
  rebuild();
}

// Looks inside each box for a card, which passes over the boxes that hold spacers and keeps the
// order of the entries.
QList<QWidget*> HomeDrawer::entryCards() {
  buildIfStale();
  QList<QWidget*> cards;
  for (const auto& item : items_)
    if (item)
      for (auto* card : item->findChildren<qel::QelListCard*>()) cards << card;
  return cards;
}

// Null before the first build and, once the card of a former account has been deleted, while
// nobody is signed in.
QWidget* HomeDrawer::userCard() {
  buildIfStale();
  return userCard_;
}

QWidget* HomeDrawer::counts() {
  buildIfStale();
  return counts_;
}

void HomeDrawer::openEntry(const DrawerEntry& entry) {
  if (entry.signOut) {
    askLogout();
    return;
  }
  auto* router = qel::router::Router::of(this);
  if (!router) return;
  qel::router::Params params;
  // The id is the one stored by the last build(), not read afresh from the sign-in state.
  if (entry.withUserId) params.insert(QStringLiteral("userId"), userId_.value_or(QString()));
  router->pushNamed(entry.route, params);
}

QCoro::Task<void> HomeDrawer::askLogout() {
  if (!container_) co_return;
  platform::state::ProviderContainer& c = *container_;
  // Taken before the wait and tested after it, since the drawer may be destroyed while the dialog
  // is open.
  auto ticket = lifetime_.ticket();
  std::optional<bool> answer;
  try {
    auto asking =
        c.read(messageServiceProvider).showDialog<bool>([](std::function<void(QVariant)> close) {
          return new LogoutDialog(std::move(close));
        });
    answer = co_await asking;
  } catch (const NoNavigatorError&) {
    // Without a navigator the question cannot be shown, and nobody is signed out unasked.
    co_return;
  }
  // An empty optional differs from true, so closing the dialog without an answer counts as a no.
  if (!ticket || answer != true) co_return;
  if (const QPointer<Logout> logout = c.read(logoutProvider)) logout->logout();
}

void HomeDrawer::rebuild() {
  // Hidden, the drawer waits: its counts would load the number formats and
  // its avatar be fetched before the first timeline shows.
  if (!isVisible()) {
    stale_ = true;
    return;
  }
  stale_ = false;
  build();
}

// Needs container_: attach() sets it before the first rebuild(), and buildIfStale() checks it.
void HomeDrawer::build() {
  const AuthenticationState state = container_->read(authenticationStateProvider);
  const std::optional<UserData>& user = state.user();
  // takeAt() gives up the layout item but leaves its widget alive, so both are released.
  // deleteLater() lets a handler of the widget that is still running finish first.
  while (QLayoutItem* item = blocks_->takeAt(0)) {
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  // The old boxes live until the event loop deletes them; clearing the list keeps the animation
  // and entryCards() to the new ones.
  items_.clear();
  userId_ = user ? std::optional<QString>(user->id()) : std::nullopt;
  blocks_->addWidget(new HomeTopPadding(bottomAppBar_));
  blocks_->addWidget(qel::verticalSpacer());
  if (user) blocks_->addWidget(userCard_ = buildUserCard(*user));
  blocks_->addWidget(qel::verticalSpacer());
  if (user) blocks_->addWidget(counts_ = buildCounts(*user));
  blocks_->addWidget(qel::verticalSpacer());
  blocks_->addWidget(qel::verticalSpacer());
  if (!user) {
    blocks_->addWidget(new HomeBottomPadding(bottomAppBar_));
    return;
  }
  // Spacers are collected with the cards, since each gets a box and counts in the stagger. Twelve
  // entries make 12 spacers, 12 cards and 3 closing spacers, so drawerEntryShift() gets a count of
  // 27.
  QList<QWidget*> column;
  for (const DrawerEntry& entry : entries_) {
    column << qel::verticalSpacer();
    qel::QelListTile::Options o;
    o.leading = entry.signOut
                    ? new GlyphLabel(entry.glyph, qel::ThemeColor::role(&qel::ColorScheme::error))
                    : new GlyphLabel(entry.glyph);
    o.title = entry.title;
    o.onTap = [this, entry] { openEntry(entry); };
    auto* card = new qel::QelListCard(o);
    card->setObjectName(entry.signOut ? QStringLiteral("logout") : entry.route);
    column << card;
  }
  // Three large spacers close the main column; one spacer the short one.
  if (entries_.size() > 5) {
    for (int i = 0; i < 3; ++i) column << qel::largeVerticalSpacer();
  } else {
    column << qel::verticalSpacer();
  }
  for (QWidget* w : column) {
    auto* box = new ShiftBox(w);
    items_ << box;
    blocks_->addWidget(box);
  }
  blocks_->addWidget(new HomeBottomPadding(bottomAppBar_));
  // New boxes start unshifted and opaque; this moves them to the drawer's current position without
  // waiting for the next swipe.
  applyAnimation();
}

// Does not test visibility, unlike rebuild(), so the accessors can have a hidden drawer built.
void HomeDrawer::buildIfStale() {
  if (!stale_ || !container_) return;
  stale_ = false;
  build();
}

void HomeDrawer::applyAnimation() {
  const int n = static_cast<int>(items_.size());
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const double v = animation_->value();
  for (int i = 0; i < n; ++i) {
    // The cast holds because build() puts nothing but ShiftBox objects in items_. A box deleted
    // meanwhile reads as null and is skipped.
    auto* box = static_cast<ShiftBox*>(items_[i].data());
    if (!box) continue;
    // Performance mode pins the items at rest and fully opaque, which also drops their opacity
    // effects. Otherwise the animation value serves as the opacity too.
    if (performanceMode_)
      box->setShift(0, 1);
    else
      box->setShift(drawerEntryShift(i, n, v, rtl), v);
  }
}

QWidget* HomeDrawer::buildUserCard(const UserData& user) {
  // Copied for the click handler, which outlives the `user` reference.
  const QString screenName = user.screenName();
  auto* card = new TapCard([this, screenName] {
    if (auto* router = qel::router::Router::of(this))
      router->pushNamed(QStringLiteral("user"), {{QStringLiteral("screenName"), screenName}});
  });
  card->setObjectName(QStringLiteral("AuthenticatedUser"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Without a profile image both the avatar and its spacer are left out, so the texts start at the
  // card's edge.
  if (user.profileImage()) {
    const auto& bigger = user.profileImage()->bigger();
    row->addWidget(new qel::VelkoCircleAvatar(bigger ? bigger->toString() : QString(), 28));
    row->addWidget(qel::horizontalSpacer());
  }
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(new ThemedText(user.name(), qel::TextRole::headlineSmall));
  texts->addWidget(qel::smallVerticalSpacer());
  // Isolated as left-to-right so that the @ stays in front of the name in right-to-left text.
  texts->addWidget(new ThemedText(qel::ltrIsolate(QLatin1Char('@') + user.screenName()),
                                  qel::TextRole::labelMedium));
  row->addLayout(texts, 1);
  return card;
}

QWidget* HomeDrawer::buildCounts(const UserData& user) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("ConnectionsCount"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const QString id = user.id();
  // Makes one of the two count cards. The inner function builds the card from the compact text it
  // is handed, and captures the id by value because it may run after `user` is gone.
  auto half = [this, id](std::int64_t count, bool following) {
    return qel::ConnectionCount(count, [this, id, following](const QString& compact) -> QWidget* {
      qel::QelListTile::Options o;
      o.title = following ? qel::S::current().followingTitle(compact)
                          : qel::S::current().followersTitle(compact);
      const QString route = following ? QStringLiteral("following") : QStringLiteral("followers");
      o.onTap = [this, id, route] {
        if (auto* router = qel::router::Router::of(this))
          router->pushNamed(route, {{QStringLiteral("userId"), id}});
      };
      auto* card = new qel::QelListCard(o);
      card->setObjectName(route);
      return card;
    });
  };
  // Equal stretch factors share the row's width evenly between the two counts.
  row->addWidget(half(user.followingCount(), true), 1);
  row->addWidget(qel::horizontalSpacer());
  row->addWidget(half(user.followersCount(), false), 1);
  return box;
}

}  // namespace plovix
