/*
 * Works out the height of the home bar and sizes the two list paddings from it. A padding takes
 * the bar's height on the bar's side and the bare window inset on the other. The side is fixed at
 * construction, so a changed setting needs new boxes.
 */
#include "plovix/components/home/widgets/home_app_bar.h"

#include "qel/misc/app_theme.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/tab_bar.h"

#include <cmath>

namespace plovix {

double HomeAppBar::height(const QWidget* view, bool bottomAppBar) {
  const QMargins insets = qel::windowInsetsOf(view);
  return qel::VelkoTab::height(view) + (bottomAppBar ? insets.bottom() : insets.top()) +
         qel::spacingOf(view).base / 2;
}

HomeTopPadding::HomeTopPadding(bool bottomAppBar, QWidget* parent)
    : QWidget(parent), bottomAppBar_(bottomAppBar) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize HomeTopPadding::sizeHint() const {
  // Rounded up, so that a height of 60.5 reserves 61 pixels, not 60.
  const int h = bottomAppBar_ ? qel::windowInsetsOf(this).top()
                              : static_cast<int>(std::ceil(HomeAppBar::height(this, false)));
  return {0, h};
}

HomeBottomPadding::HomeBottomPadding(bool bottomAppBar, QWidget* parent)
    : QWidget(parent), bottomAppBar_(bottomAppBar) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize HomeBottomPadding::sizeHint() const {
  const int h = bottomAppBar_ ? static_cast<int>(std::ceil(HomeAppBar::height(this, true)))
                              : qel::windowInsetsOf(this).bottom();
  return {0, h};
}

}  // namespace plovix
