#pragma once
// Shared elements of two pages: a picture tagged alike on a page and on the
// page pushed over it flies from one place to the other while the upper
// page comes in, and back while it goes.

#include "qel/theme/qel_theme_extensions.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/photo_gallery.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

namespace qel {

// Tags `widget` as a shared element; `radius` is the rounding of its
// corners where it stands (a card's corners; none in a gallery). A hero
// hides while the shuttle flies in its stead, unless `hideInFlight` is
// false (a player, which pauses when hidden, stays under the shuttle).
void setHeroTag(QWidget* widget, const QString& tag, BorderRadius radius = {},
                bool hideInFlight = true);
QString heroTagOf(const QWidget* widget);
BorderRadius heroRadiusOf(const QWidget* widget);
// The heroes inside `root` that lie at least partly on `root`'s screen
// area (a gallery's neighbour pages wait off it).
QList<QWidget*> heroesShownIn(QWidget* root);

// One flight, driven by the transition of the upper page's route: the
// shuttle shows the lower (card-side) hero's picture, grows from its place
// to the upper hero's and squares its corners; both heroes are hidden
// until it lands. It ends with the transition, or with either hero.
class HeroFlight : public QObject {
  Q_OBJECT
 public:
  HeroFlight(Navigator* navigator, Route* route, QWidget* lower, QWidget* upper);
  ~HeroFlight() override;

  [[nodiscard]] BorderRadiusFlightShuttle* shuttle() const { return shuttle_; }
  // Places the shuttle for the transition value `t` (0 lower, 1 upper).
  void moveTo(double t);
  [[nodiscard]] QRectF rectAt(double t) const;
  // Ends the flight: the shuttle goes, the heroes show again.
  void land();

 signals:
  void moved(double t);

 private:
  QPointer<Navigator> navigator_;
  QPointer<QWidget> lower_;
  QPointer<QWidget> upper_;
  QPointer<BorderRadiusFlightShuttle> shuttle_;
  QList<QPointer<QWidget>> hidden_;
};

// Starts the flights of every pushed or popped route whose page shares a
// tag with the page below it. One observer serves every navigator.
class HeroController : public NavigatorObserver {
 public:
  void didPush(Route* route, Route* previous) override;
  void didPop(Route* route, Route* previous) override;

  // The flight that runs for `route` now, if any (for tests and benchmarks).
  static HeroFlight* flightOf(const Route* route);

 private:
  static void fly(Route* route, Route* previous);
};

}  // namespace qel
