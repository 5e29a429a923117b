/*
 * Measures a scroll area and hands the figures to each listening ancestor in turn, from the
 * nearest outward.
 */
#include "qel/widgets/scroll_notification.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace qel {

ScrollMetrics scrollMetricsOf(const QAbstractScrollArea* area) {
  const QScrollBar* bar = area->verticalScrollBar();
  ScrollMetrics m;
  m.offset = bar->value();
  m.maxScrollExtent = bar->maximum();
  m.viewportExtent = area->viewport()->height();
  m.extentAfter = bar->maximum() - bar->value();
  return m;
}

void dispatchScrollNotification(QAbstractScrollArea* source, bool byUser, double layoutShift) {
  ScrollMetrics m = scrollMetricsOf(source);
  m.byUser = byUser;
  m.layoutShift = byUser ? 0 : layoutShift;
  for (QWidget* w = source->parentWidget(); w; w = w->parentWidget()) {
    if (auto* listener = dynamic_cast<ScrollNotificationListener*>(w))
      listener->onScrollNotification(m);
    // Counted after delivery, so a listener that is itself a scroll area does not count itself: it
    // sees 0, the next one out sees 1.
    if (qobject_cast<QAbstractScrollArea*>(w)) ++m.depth;
  }
}

// Call once per area; a second call adds another connection and reports each scroll twice.
void watchScrollArea(QAbstractScrollArea* area) {
  QObject::connect(area->verticalScrollBar(), &QScrollBar::valueChanged, area,
                   [area] { dispatchScrollNotification(area); });
}

}  // namespace qel
