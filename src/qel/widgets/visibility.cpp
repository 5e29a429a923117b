/*
 * Tells how much of a wrapped widget's height can be seen, and pauses a player once it no longer
 * can. Shows, hides, moves and resizes of the listener or its ancestors, and scrolling, queue one
 * check; that check measures the visible height and feeds it to a tracker, and only a change of
 * state reaches the callbacks and the player. Widgets below find their listener by walking up the
 * parents, and a mark on a subtree's root silences the callbacks beneath it.
 */
#include "qel/widgets/visibility.h"

#include "qel/misc/neighbours.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qel {

VisibilityChangeListener::VisibilityChangeListener(QWidget* child,
                                                   std::shared_ptr<PausablePlayer> player,
                                                   QWidget* parent)
    : QWidget(parent), player_(std::move(player)) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(child);
}

VisibilityChangeListener::~VisibilityChangeListener() {
  // Leaving the tree is a last report of zero: the player pauses, but the
  // views below are going too and hear nothing.
  if (tracker_.report(0) == VisibilityTracker::Change::becameHidden && player_) player_->pause();
}

// Clips the listener's rectangle, in window coordinates, by the window and by the viewport of each
// scroll area above it. One 300 high whose top lies 100 above the viewport's edge gives 200.
double VisibilityChangeListener::visibleHeight() const {
  if (!isVisible() || width() <= 0) return 0;
  QRect visibleRect(mapTo(window(), QPoint(0, 0)), size());
  visibleRect &= window()->rect();
  for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w)) {
      const QWidget* vp = area->viewport();
      visibleRect &= QRect(vp->mapTo(window(), QPoint(0, 0)), vp->size());
    }
  // Rectangles that don't meet leave an invalid one, so a listener scrolled out sideways also
  // counts as 0.
  return visibleRect.isValid() ? visibleRect.height() : 0;
}

void VisibilityChangeListener::report(double h) {
  const auto change = tracker_.report(h);
  if (change == VisibilityTracker::Change::none) return;
  const bool nowVisible = change == VisibilityTracker::Change::becameVisible;
  // Only a listener still in the tree tells; a copy, as the list must not
  // change while it is being told.
  if (!isLeavingTree(this)) {
    const auto callbacks = callbacks_;
    for (const auto& [id, cb] : callbacks) cb(nowVisible);
  }
  // Pausing doesn't depend on the leaving mark, and becoming visible doesn't resume the player.
  if (!nowVisible && player_) player_->pause();
}

VisibilityChangeListener::CallbackId VisibilityChangeListener::add(Callback callback) {
  const CallbackId id = nextId_++;
  callbacks_.append({id, std::move(callback)});
  return id;
}

// A callback removed during a round is still called in that round, which runs over a copy.
void VisibilityChangeListener::remove(CallbackId id) {
  for (qsizetype i = 0; i < callbacks_.size(); ++i)
    if (callbacks_[i].first == id) {
      callbacks_.removeAt(i);
      return;
    }
}

bool VisibilityChangeListener::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
      // ParentChange reaches only the widget that was moved, so a new chain higher up is picked up
      // at the next Show.
      watchAncestors();
      scheduleCheck();
      break;
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
      scheduleCheck();
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

bool VisibilityChangeListener::eventFilter(QObject*, QEvent* e) {
  switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      scheduleCheck();
      break;
    default:
      break;
  }
  return false;
}

void VisibilityChangeListener::watchAncestors() {
  // Lets go of the former chain first, or old ancestors would go on queuing checks.
  for (const auto& o : watched_)
    if (o) {
      o->removeEventFilter(this);
      disconnect(o, nullptr, this, nullptr);
    }
  watched_.clear();
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    w->installEventFilter(this);
    watched_.append(w);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
      for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, &VisibilityChangeListener::scheduleCheck);
        watched_.append(bar);
      }
  }
}

void VisibilityChangeListener::scheduleCheck() {
  if (checkQueued_) return;
  checkQueued_ = true;
  // Reports come in batches after the layout has settled.
  QTimer::singleShot(0, this, [this] {
    // Cleared before reporting, so a callback that alters the layout can queue another check.
    checkQueued_ = false;
    report(visibleHeight());
  });
}

namespace {
constexpr const char* leavingProperty = "qelLeavingTree";
}

void markLeavingTree(QWidget* widget) { widget->setProperty(leavingProperty, true); }

// A mark on any ancestor counts; an unset property reads as false.
bool isLeavingTree(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w->property(leavingProperty).toBool()) return true;
  return false;
}

VisibilityChangeListener* VisibilityChange::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto* l = qobject_cast<const VisibilityChangeListener*>(w))
      return const_cast<VisibilityChangeListener*>(l);
  return nullptr;
}

}  // namespace qel
