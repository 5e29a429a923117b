/*
 * Flies a picture between two pages. The tag, corner radii and stay-visible flag are dynamic
 * properties on the widgets themselves. HeroController looks for a tag shown on both pages and
 * starts a HeroFlight as a child of the route. The route's animation then feeds its values to
 * moveTo(), which places the shuttle between the two widgets, and its end calls land(), which
 * removes the shuttle and shows the hidden heroes. The destructor lands too, so a flight cut short
 * cleans up the same way.
 */
#include "qel/animations/hero.h"

#include "qel/widgets/photo_gallery.h"

#include <QVariantAnimation>

namespace qel {

namespace {
constexpr const char* kTagProperty = "qelHeroTag";
constexpr const char* kRadiusProperty = "qelHeroRadius";
constexpr const char* kStaysProperty = "qelHeroStaysInFlight";

QRectF rectIn(const QWidget* w, const QWidget* ancestor) {
  return {QPointF(w->mapTo(ancestor, QPoint(0, 0))), QSizeF(w->size())};
}

// The transition of a route: the one animation it owns.
QVariantAnimation* transitionOf(Route* route) {
  return route->findChild<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly);
}
}  // namespace

void setHeroTag(QWidget* widget, const QString& tag, BorderRadius radius, bool hideInFlight) {
  if (!widget) return;
  widget->setProperty(kStaysProperty, !hideInFlight);
  widget->setProperty(kTagProperty, tag);
  widget->setProperty(kRadiusProperty, QVariantList{radius.topLeft, radius.topRight,
                                                    radius.bottomLeft, radius.bottomRight});
}

QString heroTagOf(const QWidget* widget) {
  return widget ? widget->property(kTagProperty).toString() : QString();
}

BorderRadius heroRadiusOf(const QWidget* widget) {
  const QVariantList r = widget ? widget->property(kRadiusProperty).toList() : QVariantList();
  // An untagged widget has no list and gets the default radius; the order of corners must match
  // setHeroTag().
  if (r.size() != 4) return {};
  return {r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble()};
}

QList<QWidget*> heroesShownIn(QWidget* root) {
  QList<QWidget*> heroes;
  if (!root) return heroes;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    // isVisibleTo() rather than isVisible(), so heroes count even while the page itself is not
    // shown yet.
    if (heroTagOf(w).isEmpty() || !w->isVisibleTo(root) || w->size().isEmpty()) continue;
    // Touching the edge is not enough: a hero at x = 400 in a root 400 wide is left out.
    if (!rectIn(w, root).intersects(QRectF(root->rect()))) continue;
    heroes.append(w);
  }
  return heroes;
}

HeroFlight::HeroFlight(Navigator* navigator, Route* route, QWidget* lower, QWidget* upper)
    : QObject(route), navigator_(navigator), lower_(lower), upper_(upper) {
  // The card-side picture, as it stands now.
  shuttle_ = new BorderRadiusFlightShuttle(lower->grab(), heroRadiusOf(lower), navigator);
  shuttle_->setObjectName(QStringLiteral("heroShuttle"));
  shuttle_->setAttribute(Qt::WA_TransparentForMouseEvents);
  for (QWidget* hero : {lower, upper}) {
    connect(hero, &QObject::destroyed, this, [this] { deleteLater(); });
    // Hidden, not faded: the page coming in fades through an effect, and Qt
    // cannot paint one effect inside another.
    if (hero->property(kStaysProperty).toBool()) continue;
    hero->hide();
    hidden_.append(hero);
  }
  shuttle_->show();
}

HeroFlight::~HeroFlight() { land(); }

// Runs twice in a completed flight, at the transition's end and from the destructor; the second
// run finds an empty list and a null shuttle.
void HeroFlight::land() {
  for (const auto& hero : hidden_)
    if (hero) hero->show();
  hidden_.clear();
  delete shuttle_;
}

// Reads the heroes' geometry afresh, so a layout change during the flight is followed. With left
// going from 20 to 0 and width from 100 to 400, t = 0.5 gives left 10 and width 250.
QRectF HeroFlight::rectAt(double t) const {
  if (!navigator_ || !lower_ || !upper_) return {};
  const QRectF a = rectIn(lower_, navigator_);
  const QRectF b = rectIn(upper_, navigator_);
  auto mix = [t](double x, double y) { return x + (y - x) * t; };
  return {QPointF(mix(a.left(), b.left()), mix(a.top(), b.top())),
          QSizeF(mix(a.width(), b.width()), mix(a.height(), b.height()))};
}

void HeroFlight::moveTo(double t) {
  if (!shuttle_) return;
  const QRectF r = rectAt(t);
  // Also catches a hero or navigator that is gone, for which rectAt() returns an empty rectangle.
  if (r.isEmpty()) return;
  shuttle_->setGeometry(r.toRect());
  shuttle_->setProgress(t);
  shuttle_->raise();
  emit moved(t);
}

HeroFlight* HeroController::flightOf(const Route* route) {
  if (!route) return nullptr;
  // One that landed waits only to be deleted.
  for (auto* f : route->findChildren<HeroFlight*>(QString(), Qt::FindDirectChildrenOnly))
    if (f->shuttle()) return f;
  return nullptr;
}

void HeroController::didPush(Route* route, Route* previous) { fly(route, previous); }

// The upper page goes: its heroes fly back to the page below.
void HeroController::didPop(Route* route, Route* previous) { fly(route, previous); }

void HeroController::fly(Route* route, Route* previous) {
  if (!route || !previous || !route->page() || !previous->page() || !route->navigator()) return;
  QVariantAnimation* transition = transitionOf(route);
  if (!transition) return;
  // A flight still under way (a page closed while it came in) ends here.
  for (auto* f : route->findChildren<HeroFlight*>(QString(), Qt::FindDirectChildrenOnly)) delete f;
  // Searched after the old flight is deleted: its destructor shows its heroes again, and a hidden
  // one would not be found.
  const QList<QWidget*> below = heroesShownIn(previous->page());
  if (below.isEmpty()) return;
  for (QWidget* upper : heroesShownIn(route->page())) {
    const QString tag = heroTagOf(upper);
    QWidget* lower = nullptr;
    for (QWidget* w : below)
      if (heroTagOf(w) == tag) {
        lower = w;
        break;
      }
    if (!lower) continue;
    auto* flight = new HeroFlight(route->navigator(), route, lower, upper);
    QObject::connect(transition, &QVariantAnimation::valueChanged, flight,
                     [flight](const QVariant& v) { flight->moveTo(v.toDouble()); });
    QObject::connect(transition, &QAbstractAnimation::finished, flight, [flight] {
      flight->land();
      flight->deleteLater();
    });
    const QVariant now = transition->currentValue();
    // Placed at once instead of waiting for the next value; an animation without a value yet
    // starts at the lower hero.
    flight->moveTo(now.isValid() ? now.toDouble() : 0.0);
    // One picture flies: a gallery shows one page at a time.
    return;
  }
}

}  // namespace qel
