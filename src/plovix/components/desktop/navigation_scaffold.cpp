/*
 * Places a navigation rail, a divider and the router's shell side by side and keeps the rail in
 * step with the router. A tap turns a button's position into a branch index and asks the router to
 * go there; the checked button is then set from the router's current branch, as it is when
 * branchChanged reports a move made elsewhere. The edition flag decides whether the home branch
 * has its own destination, which shifts positions against branches by one. The rail's visibility
 * depends on the width and on the pages holding the window, so updateRail runs when either
 * changes.
 */
#include "plovix/components/desktop/navigation_scaffold.h"

#include "plovix/components/desktop/rail_icons.h"
#include "qel/router/router.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/velko_image.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace plovix {

namespace {

// One destination: an icon in a rounded indicator of the secondary colour
// while selected.
class RailButton : public QToolButton {
 public:
  explicit RailButton(QWidget* parent = nullptr) : QToolButton(parent) {
    setCheckable(true);
    setAutoRaise(true);
    // A click on the rail leaves the keyboard focus where it was in the page.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(56, 32);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& colors = qel::themeOf(this).colorScheme;
    if (isChecked()) {
      p.setPen(Qt::NoPen);
      p.setBrush(qel::toQColor(colors.secondary));
      p.drawRoundedRect(rect(), 10, 10);
    }
    // The user's button has no text while it shows a picture, which is a child widget painted over
    // the indicator.
    if (!text().isEmpty()) {
      p.setFont(font());
      p.setPen(qel::toQColor(isChecked() ? colors.onSecondary : colors.onBackground));
      p.drawText(rect(), Qt::AlignCenter, text());
    }
  }
};

// A line of the theme's divider colour, looked up when painted.
class RailDivider : public QWidget {
 public:
  RailDivider() { setFixedWidth(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), qel::toQColor(qel::themeOf(this).dividerColor));
  }
};

}  // namespace

NavigationScaffold::NavigationScaffold(qel::router::Router& router, QWidget* shell, UserSource user,
                                       bool mainEdition, QWidget* parent)
    : QWidget(parent), router_(&router), user_(std::move(user)), mainEdition_(mainEdition) {
  rail_ = new QWidget;
  rail_->setObjectName(QStringLiteral("navigationRail"));
  rail_->setMinimumWidth(72);
  auto* column = new QVBoxLayout(rail_);
  column->setContentsMargins(8, 0, 8, 0);
  column->setSpacing(12);
  if (!mainEdition_) {
    // No destination stands for the home branch in this edition: its
    // leading box holds the way back to it.
    auto* leading = new QWidget;
    leading->setFixedHeight(50);
    auto* box = new QVBoxLayout(leading);
    box->setContentsMargins(0, 0, 0, 0);
    homeButton_ = new RailButton;
    homeButton_->setFont(materialIconFont(22));
    homeButton_->setText(railGlyph(RailGlyph::home));
    homeButton_->setToolTip(QStringLiteral("home"));
    homeButton_->setObjectName(QStringLiteral("home"));
    box->addWidget(homeButton_, 0, Qt::AlignCenter);
    column->addWidget(leading);
    connect(homeButton_, &QAbstractButton::clicked, this, [this] { goBranch(0); });
  }

  const std::vector<RailDestination> destinations = railDestinations(mainEdition_);
  for (size_t i = 0; i < destinations.size(); ++i) {
    const RailDestination& d = destinations[i];
    auto* button = new RailButton;
    button->setFont(materialIconFont(22));
    button->setText(d.glyph);
    button->setToolTip(d.branchName);
    button->setObjectName(d.branchName);
    // The user and settings destinations sit at the bottom of the rail.
    if (d.isUser) {
      userButton_ = button;
      column->addStretch();
    }
    if (d.topPadding) column->addSpacing(d.topPadding);
    column->addWidget(button, 0, Qt::AlignHCenter);
    if (d.bottomPadding) column->addSpacing(d.bottomPadding);
    // The handler keeps the position, not the destination, because the list ends with this
    // constructor. Position 2 leads to branch 2 in the main edition and to branch 3 in the other.
    const int position = static_cast<int>(i);
    connect(button, &QToolButton::clicked, this,
            [this, position] { goBranch(destinationToBranch(position)); });
    buttons_.append(button);
  }
  divider_ = new RailDivider;

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(rail_);
  row->addWidget(divider_);
  // The shell alone stretches, so it takes over the full width when the rail and divider are
  // hidden.
  row->addWidget(shell, 1);

  connect(&router, &qel::router::Router::branchChanged, this, &NavigationScaffold::syncSelection);
  // Needs the buttons built above, and checks the right one before the router reports any change.
  syncSelection();
  updateUser();
}

NavigationScaffold::~NavigationScaffold() {
  // A page that has the window is deleted with this scaffold's children,
  // after its members: its going must not reach back in here.
  for (const auto& page : std::as_const(windowTakers_))
    if (page) disconnect(page, &QObject::destroyed, this, nullptr);
}

// Reads the rail's own flag, so the answer holds even before the window is on screen.
bool NavigationScaffold::railShown() const { return !rail_->isHidden(); }

int NavigationScaffold::selectedDestination() const {
  for (qsizetype i = 0; i < buttons_.size(); ++i)
    if (buttons_[i]->isChecked()) return static_cast<int>(i);
  // No destination is checked, as on the home branch of the edition that has only the home button
  // for it.
  return -1;
}

void NavigationScaffold::updateUser() {
  if (!userButton_) return;
  // An empty source counts as nobody signed in.
  const auto user = user_ ? user_() : std::nullopt;
  // A round picture when the user has one; the account icon otherwise.
  auto* old = userButton_->findChild<qel::VelkoCircleAvatar*>();
  // The earlier picture goes first, so repeated refreshes never stack two; deleting null does
  // nothing.
  delete old;
  if (user && !user->profileImageUrl.isEmpty()) {
    userButton_->setText({});
    auto* avatar = new qel::VelkoCircleAvatar(user->profileImageUrl, 15, nullptr, userButton_);
    // Lets clicks fall through to the button underneath, which would otherwise not get them.
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centres 30 by 30 in the 56 by 32 button: x is 13 and y is 1.
    avatar->setGeometry((userButton_->width() - 30) / 2, (userButton_->height() - 30) / 2, 30, 30);
    // A child added to a parent already on screen stays hidden until it is shown.
    avatar->show();
  } else {
    userButton_->setText(railGlyph(RailGlyph::accountCircle));
  }
}

void NavigationScaffold::paintEvent(QPaintEvent*) {
  // The plain page frame: the theme's background behind rail and branch.
  QPainter p(this);
  p.fillRect(rect(), qel::toQColor(qel::themeOf(this).colorScheme.background));
}

void NavigationScaffold::resizeEvent(QResizeEvent* e) {
  // The widget already has its new size here, so width() can be compared with the breakpoint.
  updateRail();
  QWidget::resizeEvent(e);
}

void NavigationScaffold::updateRail() {
  // A width of 450 shows the rail and 449 hides it; a page that has the window hides it at any
  // width.
  const bool shown = width() >= kRailBreakpoint && !windowGiven();
  rail_->setVisible(shown);
  divider_->setVisible(shown);
}

bool NavigationScaffold::windowGiven() const {
  // Entries whose page is deleted count as gone, even before they are taken off the list.
  return std::any_of(windowTakers_.cbegin(), windowTakers_.cend(),
                     [](const QPointer<QWidget>& p) { return !p.isNull(); });
}

void NavigationScaffold::giveWindowTo(QWidget* page) {
  NavigationScaffold* scaffold = nullptr;
  // Climbs from the page's parent to the nearest scaffold. A null page or one outside a scaffold
  // ends with none found.
  for (QWidget* w = page ? page->parentWidget() : nullptr; w && !scaffold; w = w->parentWidget())
    scaffold = qobject_cast<NavigationScaffold*>(w);
  // A page already on the list is not added again, which also keeps its destroyed signal from
  // being connected twice.
  if (!scaffold || scaffold->windowTakers_.contains(page)) return;
  scaffold->windowTakers_.append(page);
  connect(page, &QObject::destroyed, scaffold, [scaffold](QObject* gone) {
    // QPointers are cleared before destroyed is emitted, so the null test is what finds the entry;
    // the other pointer is compared by address and not used.
    scaffold->windowTakers_.removeIf(
        [gone](const QPointer<QWidget>& p) { return p.isNull() || p.data() == gone; });
    // With two pages holding the window, the rail stays away until the second is gone too.
    scaffold->updateRail();
  });
  scaffold->updateRail();
}

void NavigationScaffold::goBranch(int index) {
  if (!router_) return;
  // The branch already shown goes back to its first page.
  router_->goBranch(index, index == router_->currentBranch());
  // A click toggles a checkable button by itself, so a tap on the current destination would
  // uncheck it. Setting the checks again puts that right even when the branch has not changed.
  syncSelection();
}

void NavigationScaffold::syncSelection() {
  if (!router_) return;
  // Outside the main edition, branch 3 checks button 2, and branch 0 gives -1, which matches no
  // button and leaves the home button as the one checked.
  const int selected = mainEdition_ ? router_->currentBranch() : router_->currentBranch() - 1;
  for (qsizetype i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(i == selected);
  if (homeButton_) homeButton_->setChecked(router_->currentBranch() == 0);
}

// The main edition, where a destination's position is its branch index and no separate home button
// is built.
PlovixScaffoldWithNestedNavigation::PlovixScaffoldWithNestedNavigation(qel::router::Router& router,
                                                                       QWidget* shell,
                                                                       UserSource user,
                                                                       QWidget* parent)
    : NavigationScaffold(router, shell, std::move(user), true, parent) {
  setObjectName(QStringLiteral("PlovixScaffoldWithNestedNavigation"));
}

// The edition with the home button for branch 0, so its destinations start at branch 1.
ZulhavenScaffoldWithNestedNavigation::ZulhavenScaffoldWithNestedNavigation(
    qel::router::Router& router, QWidget* shell, UserSource user, QWidget* parent)
    : NavigationScaffold(router, shell, std::move(user), false, parent) {
  setObjectName(QStringLiteral("ZulhavenScaffoldWithNestedNavigation"));
}

}  // namespace plovix
