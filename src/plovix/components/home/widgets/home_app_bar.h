#pragma once
// The height of the home tab bar floating over the home pages, and the
// empty boxes that keep the first and last items of a list clear of it.
// The bar sits at the bottom or at the top as the general settings say.

#include <QWidget>

namespace plovix {

class HomeAppBar {
 public:
  // The tab height plus the inset on the bar's side plus half the base spacing.
  static double height(const QWidget* view, bool bottomAppBar);
};

// The top inset with the bar at the bottom, else the bar's height.
class HomeTopPadding : public QWidget {
  Q_OBJECT
 public:
  explicit HomeTopPadding(bool bottomAppBar, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  bool bottomAppBar_;
};

// The bar's height with the bar at the bottom, else the bottom inset.
class HomeBottomPadding : public QWidget {
  Q_OBJECT
 public:
  explicit HomeBottomPadding(bool bottomAppBar, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  bool bottomAppBar_;
};

// The same boxes as items of a scroll view.
using HomeTopSliverPadding = HomeTopPadding;
using HomeBottomSliverPadding = HomeBottomPadding;

}  // namespace plovix
