#pragma once
// Who a drag belongs to: the widget it starts on (a slider, text to select)
// or the list or pages around it. One answer for all of them, so that they
// never both move.

#include <QPoint>
#include <Qt>

class QWidget;

namespace qel {

// A widget whose left-button drags may be its own (text it selects). It is
// asked at the press, so the answer follows the widget's state then.
class DragOwner {
 public:
  virtual ~DragOwner() = default;
  [[nodiscard]] virtual bool ownsDrag() const = 0;
};

// A strip laid over a page that takes only sideways drags (the back-swipe
// strip): a drag along the other axis belongs to what lies under it there.
class SidewaysDragStrip {
 public:
  virtual ~SidewaysDragStrip() = default;
  // The deepest widget under the strip at `global`, or nothing.
  [[nodiscard]] virtual QWidget* widgetBelow(QPoint global) const = 0;
};

// What a press at `global` lands on for a drag that is not sideways: the
// widget of `window` there, looking through a sideways drag strip.
[[nodiscard]] QWidget* dragTargetAt(QWidget* window, QPoint global);

enum class DragPointer { mouse, finger };

// Whether a drag along `axis` that starts on `hit` belongs to it or to one
// of its parents below `stop` (a slider, a text field, text to select, a
// picture to drag out, a view that scrolls that way itself) rather than to
// the list or pages around it.
[[nodiscard]] bool keepsItsDrag(const QWidget* hit, const QWidget* stop, Qt::Orientation axis,
                                DragPointer pointer);

}  // namespace qel
