#pragma once
// The home tab bar's height and the empty boxes that keep the first and last
// items of the home views clear of it, at the bottom or the top of the
// window as the general preference `bottomAppBar` says.

#include "platform/state/core.h"

#include <QMargins>
#include <QWidget>

namespace plovix {

namespace HomeAppBar {
// The tab's height, the inset on the bar's side and half the base spacing.
double height(double tabHeight, QMargins insets, double baseSpacing, bool bottomAppBar);
double height(const QWidget* context, bool bottomAppBar);
}  // namespace HomeAppBar

// An empty box that follows the preference and the window's insets.
class HomePadding : public QWidget {
  Q_OBJECT
 public:
  enum class Edge { top, bottom };
  explicit HomePadding(Edge edge, QWidget* parent = nullptr);

  // Known once the view sits below a provider scope; the default before.
  bool bottomAppBar() const { return bottomAppBar_; }
  int extent() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  void setBottomAppBar(bool value);

  Edge edge_;
  bool bottomAppBar_ = true;
  platform::state::ProviderSubscription subscription_;
};

// The top box: the top inset with the bar at the bottom, else the bar's height.
class HomeTopPadding : public HomePadding {
  Q_OBJECT
 public:
  explicit HomeTopPadding(QWidget* parent = nullptr) : HomePadding(Edge::top, parent) {}
};

// The bottom box: the bar's height with the bar at the bottom, else the bottom inset.
class HomeBottomPadding : public HomePadding {
  Q_OBJECT
 public:
  explicit HomeBottomPadding(QWidget* parent = nullptr) : HomePadding(Edge::bottom, parent) {}
};

// Scroll views take the same boxes as items.
using HomeTopSliverPadding = HomeTopPadding;
using HomeBottomSliverPadding = HomeBottomPadding;

}  // namespace plovix
