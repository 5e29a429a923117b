/*
 * Builds popup menus out of ready-made entry widgets and brings the picked entry's value back to
 * the button that opened them. A button measures itself against the navigator and pushes a route;
 * a tapped entry pops that route with its value, which returns through a future. The route sizes
 * the menu in layoutContent() and animates it in transitionContent(). Both end in place(), which
 * needs the size from the one and the animation value from the other, so either may come first.
 */
#include "qel/widgets/popup_menu.h"

#include "qel/widgets/qel_icon.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace qel {

namespace {
// Fades by painting itself translucent: an opacity effect here would nest
// the entries' own effects, and nested effects leave the entries unpainted
// until something (the mouse) repaints each.
class MenuSurface : public QWidget {
 public:
  void setOpacity(double opacity) {
    opacity_ = opacity;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const ThemeData& t = themeOf(this);
    QPainter p(this);
    p.setOpacity(opacity_);
    p.setRenderHint(QPainter::Antialiasing);
    const BorderRadius r = t.popupMenuTheme.shape.value_or(t.shape.shape()).borderRadius;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), r.topLeft, r.topLeft);
    p.fillPath(path, toQColor(t.popupMenuTheme.color.value_or(t.colorScheme.surface)));
  }

 private:
  double opacity_ = 0;
};

// Closing holds the menu fully shown for the first third of the time.
qreal closingEase(qreal progress) { return 1.0 - popup_menu::closingValue(1.0 - progress); }

// The navigator is looked up at the tap, because an entry is built before it sits in any page.
// Without one the tap does nothing.
void popWith(QWidget* entry, const QVariant& value) {
  if (Navigator* n = Navigator::of(entry)) n->pop(value);
}
}  // namespace

PopupMenuRoute::PopupMenuRoute(QList<QWidget*> items, RelativeRect position)
    : PopupRoute(0x00000000, true, popup_menu::transitionMs),
      items_(std::move(items)),
      position_(position) {}

// Three nested widgets: the surface has the menu's full size, the clip grows during the opening,
// and the column inside it keeps its full size, so entries are uncovered rather than squeezed.
QWidget* PopupMenuRoute::buildContent() {
  auto* surface = new MenuSurface;
  clip_ = new QWidget(surface);
  column_ = new QWidget(clip_);
  auto* l = new QVBoxLayout(column_);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  for (QWidget* item : items_) {
    // transitionContent() finds this effect again through graphicsEffect(), so an entry must not
    // replace it with one of another type.
    item->setGraphicsEffect(new QGraphicsOpacityEffect(item));
    l->addWidget(item);
  }
  return surface;
}

QEasingCurve PopupMenuRoute::curve(bool closing) const {
  if (!closing) return QEasingCurve(QEasingCurve::Linear);
  QEasingCurve c;
  // Progress up to 1/3 gives 0, so the menu stays as it is; progress 2/3 gives 1 - (1/3) / (2/3) =
  // 0.5, and 1 gives 1.
  c.setCustomType(closingEase);
  return c;
}

double PopupMenuRoute::entryOpacity(int index) const {
  return popup_menu::entryFade(index, static_cast<int>(items_.size())).transform(value_);
}

void PopupMenuRoute::layoutContent(QWidget* content, const QRect& area) {
  area_ = area;
  const QSizeF limit = popup_menu::maxSize(area.size(), {});
  double intrinsic = 0;
  for (QWidget* item : items_) intrinsic = std::max<double>(intrinsic, item->sizeHint().width());
  // The overlay's limit is applied after the stepping, so in a narrow window the width may fall
  // below the usual minimum.
  const int w = static_cast<int>(std::min(popup_menu::width(intrinsic), limit.width()));
  int h = 0;
  for (QWidget* item : items_)
    h += item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
  h = std::min(h, static_cast<int>(limit.height()));
  menuSize_ = {w, h};
  const bool rtl = content->layoutDirection() == Qt::RightToLeft;
  const QPointF at = popup_menu::position(area.size(), QSizeF(menuSize_), position_, {}, rtl);
  content->setGeometry(QRect(at.toPoint(), menuSize_));
  column_->setGeometry(0, 0, w, h);
  // The clip still has the old size's geometry; fit it to the new one at the current animation
  // value.
  place();
}

void PopupMenuRoute::place() {
  // The size is invalid until the first layoutContent(), while transition values may already
  // arrive.
  if (!clip_ || menuSize_.isEmpty()) return;
  const int n = static_cast<int>(items_.size());
  const double wf = popup_menu::widthGrowth(n).transform(value_);
  const double hf = popup_menu::heightGrowth(n).transform(value_);
  // With 3 entries and a 168 wide menu, value 0.1 gives a growth of 0.45, so 75.6 is rounded up to
  // 76 and the clip starts at x = 92.
  const int cw = static_cast<int>(std::ceil(menuSize_.width() * wf));
  const int ch = static_cast<int>(std::ceil(menuSize_.height() * hf));
  // Unrolls from the top end corner.
  const bool rtl = clip_->layoutDirection() == Qt::RightToLeft;
  const int x = rtl ? 0 : menuSize_.width() - cw;
  clip_->setGeometry(x, 0, cw, ch);
  // Moves the column against the clip's offset, so the entries stand still on the surface while
  // the clip's edge passes over them.
  column_->move(rtl ? 0 : -x, 0);
}

void PopupMenuRoute::transitionContent(QWidget* content, double value, bool) {
  value_ = value;
  const double surface = Interval{0, popup_menu::opacityIntervalEnd}.transform(value);
  static_cast<MenuSurface*>(content)->setOpacity(surface);
  for (int i = 0; i < items_.size(); ++i)
    if (auto* e = qobject_cast<QGraphicsOpacityEffect*>(items_[i]->graphicsEffect())) {
      // The surface's opacity covers only its own painting, not its children, so it is multiplied
      // in here to keep an entry from being more opaque than the menu behind it.
      const double opacity = surface * entryOpacity(i);
      e->setOpacity(opacity);
      // Fully shown, an entry draws straight to the screen.
      e->setEnabled(opacity < 1.0);
    }
  place();
}

QFuture<QVariant> showQelMenu(QWidget* context, const QList<QWidget*>& items,
                              RelativeRect position) {
  // The items go in twice: the route takes them over, or pushPopup() deletes them when there is no
  // navigator.
  return pushPopup(
      context, [&] { return new PopupMenuRoute(items, position); }, items);
}

namespace {
QelListTile::Options menuTileOptions(QWidget* leading, const QString& title) {
  QelListTile::Options o;
  o.leading = leading;
  o.title = title;
  o.borderRadius = BorderRadius{};
  o.onTap = [] {};
  return o;
}
}  // namespace

QelPopupMenuListTile::QelPopupMenuListTile(QWidget* leading, const QString& title, QVariant value,
                                           QWidget* parent)
    : QelListTile(menuTileOptions(leading, title), parent) {
  options_.onTap = [this, value] { popWith(this, value); };
}

QelButton* QelPopupMenuIcon(QWidget* icon, QVariant value, bool enabled) {
  auto* button = QelButton::transparent(icon, nullptr, {});
  if (enabled) {
    QPointer<QelButton> self(button);
    button->setOnTap([self, value] {
      if (self) popWith(self, value);
    });
  }
  return button;
}

QWidget* QelPopupMenuRow(const QList<QWidget*>& children) {
  auto* row = new QWidget;
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < children.size(); ++i) {
    // Stretches go between children only, so the first and last touch the row's edges; a single
    // child gets none.
    if (i > 0) l->addStretch(1);
    l->addWidget(children[i]);
  }
  return row;
}

QelPopupMenuButtonBase::QelPopupMenuButtonBase()
    : QelButton(Variant::transparent, new QelIcon(IconGlyph::moreVert), nullptr, {}, std::nullopt,
                nullptr) {
  setOnTap([this] { open(); });
}

void QelPopupMenuButtonBase::open() {
  Navigator* n = Navigator::of(this);
  if (!n) return;
  const QPoint topLeft = mapTo(n, QPoint(0, 0));
  const QPoint bottomRight = mapTo(n, QPoint(width(), height()));
  // Right and bottom are distances from the far edges. A button from x = 340 to 380 in a 400 wide
  // navigator gives left 340 and right 20, so the menu lines up with the button's right edge.
  const RelativeRect anchor{double(topLeft.x()), double(topLeft.y()),
                            double(n->width() - bottomRight.x()),
                            double(n->height() - bottomRight.y())};
  // Built only after the navigator is found, and an empty list opens nothing.
  const QList<QWidget*> items = buildItems();
  if (items.isEmpty()) return;
  auto* watcher = new QFutureWatcher<QVariant>(this);
  connect(watcher, &QFutureWatcher<QVariant>::finished, this,
          [this, watcher, alive = lifetime_.ticket()] {
            watcher->deleteLater();
            const QVariant value = watcher->future().result();
            // An invalid value means the menu was dismissed. A pick is also dropped when the
            // button has been hidden in the meantime.
            if (!alive || !isVisible() || !value.isValid()) return;
            deliver(value);
          });
  // Set after the connection, so that a future that is already finished still reports to the
  // handler.
  watcher->setFuture(showQelMenu(this, items, anchor));
}

}  // namespace qel
