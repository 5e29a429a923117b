/*
 * Builds fixed gaps sized by the spacing theme, and moves keyboard focus out of a part of the
 * window. A Spacer looks its size up afresh whenever a layout asks, so its event handler only has
 * to tell the layout to ask again. Unfocus wraps one child and passes left presses that reach it
 * to unfocusWithin, which can also be called directly with another widget as scope.
 */
#include "qel/widgets/spacers.h"

#include "qel/theme/theme_scope.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

namespace qel {

Spacer::Spacer(Size size, Qt::Orientation axis, QWidget* parent)
    : QWidget(parent), size_(size), axis_(axis) {
  // A press on the gap goes to whatever lies beneath, so an Unfocus around it still gets the
  // press.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (axis == Qt::Horizontal)
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  else
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int Spacer::extent() const {
  const QelSpacingTheme& s = spacingOf(this);
  const double v = size_ == Size::small ? s.small : size_ == Size::large ? s.large : s.base;
  // Rounds to the nearest whole pixel, halves away from zero: 7.5 gives 8, where a plain cast
  // would give 7.
  return static_cast<int>(std::lround(v));
}

QSize Spacer::sizeHint() const {
  return axis_ == Qt::Horizontal ? QSize(extent(), 0) : QSize(0, extent());
}

bool Spacer::event(QEvent* e) {
  // Layouts keep the last size hint. A new theme or a new parent can change what spacingOf finds,
  // so the hint has to be marked stale.
  if (e->type() == themeChangeEventType() || e->type() == QEvent::ParentChange) updateGeometry();
  return QWidget::event(e);
}

Spacer* horizontalSpacer() { return new Spacer(Spacer::Size::base, Qt::Horizontal); }
Spacer* verticalSpacer() { return new Spacer(Spacer::Size::base, Qt::Vertical); }
Spacer* smallHorizontalSpacer() { return new Spacer(Spacer::Size::small, Qt::Horizontal); }
Spacer* smallVerticalSpacer() { return new Spacer(Spacer::Size::small, Qt::Vertical); }
Spacer* largeHorizontalSpacer() { return new Spacer(Spacer::Size::large, Qt::Horizontal); }
Spacer* largeVerticalSpacer() { return new Spacer(Spacer::Size::large, Qt::Vertical); }

void unfocusWithin(QWidget* scope) {
  QWidget* focused = QApplication::focusWidget();
  // isAncestorOf is false for the widget itself, hence the separate test for the scope holding the
  // focus.
  if (!focused || (focused != scope && !scope->isAncestorOf(focused))) return;
  // Focus goes to the nearest holder outside the scope (the page's navigator)
  // rather than nowhere: with no focus, keys reach only the window, and Esc
  // would no longer go back.
  for (QWidget* w = scope->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
    // ClickFocus is also part of StrongFocus and WheelFocus, so those holders match too, while a
    // widget reached by Tab alone is passed over.
    if ((w->focusPolicy() & Qt::ClickFocus) && w->isEnabled() && w->isVisible()) {
      w->setFocus(Qt::MouseFocusReason);
      return;
    }
  }
  // Reached when no parent below the window can take the focus.
  focused->clearFocus();
}

Unfocus::Unfocus(QWidget* child, QWidget* parent) : QWidget(parent) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(child);
}

void Unfocus::mousePressEvent(QMouseEvent* e) {
  // Other buttons (the mouse's back button) go on to the navigator.
  if (e->button() != Qt::LeftButton) {
    // An ignored press travels on to the parent widget; an accepted one stops here.
    e->ignore();
    return;
  }
  unfocusWithin(this);
  e->accept();
}

}  // namespace qel
