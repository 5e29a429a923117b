/*
 * Computes the home bar's height and keeps the padding boxes in step with the general preferences.
 * A box reads the preference once a container is found, then listens for changes. A changed value
 * asks the layout to fetch the size hint again, which is computed from the current theme and
 * insets.
 */
#include "plovix/components/home/widgets/home_app_bar_height.h"

#include "platform/state/container.h"
#include "plovix/components/home/widgets/container_watch.h"
#include "plovix/components/settings/model/general_preferences.h"
#include "qel/misc/app_theme.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/tab_bar.h"

#include <cmath>

namespace plovix {

double HomeAppBar::height(double tabHeight, QMargins insets, double baseSpacing,
                          bool bottomAppBar) {
  // With a tab of 48, a bottom inset of 20 and a spacing of 16, a bottom bar gets 48 + 20 + 8 =
  // 76.
  return tabHeight + (bottomAppBar ? insets.bottom() : insets.top()) + baseSpacing / 2;
}

double HomeAppBar::height(const QWidget* context, bool bottomAppBar) {
  return height(qel::VelkoTab::height(context), qel::windowInsetsOf(context),
                qel::spacingOf(context).base, bottomAppBar);
}

HomePadding::HomePadding(Edge edge, QWidget* parent) : QWidget(parent), edge_(edge) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  whenContainerReady(this, [this](platform::state::ProviderContainer& c) {
    setBottomAppBar(c.read(generalPreferencesProvider).bottomAppBar);
    subscription_ = c.listen(generalPreferencesProvider, [this](const GeneralPreferences& g) {
      setBottomAppBar(g.bottomAppBar);
    });
  });
}

void HomePadding::setBottomAppBar(bool value) {
  if (value == bottomAppBar_) return;
  bottomAppBar_ = value;
  updateGeometry();
}

int HomePadding::extent() const {
  const QMargins insets = qel::windowInsetsOf(this);
  // Also true for a top box with the bar at the top, where both sides are false.
  const bool barHere = (edge_ == Edge::bottom) == bottomAppBar_;
  if (barHere) return static_cast<int>(std::ceil(HomeAppBar::height(this, bottomAppBar_)));
  return edge_ == Edge::top ? insets.top() : insets.bottom();
}

QSize HomePadding::sizeHint() const { return {0, extent()}; }

}  // namespace plovix
