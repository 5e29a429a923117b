#pragma once

class QAbstractScrollArea;

namespace qel {

// What a vertical scroll view reports on every scroll, bubbling up through
// its ancestors; `depth` counts the scroll views passed on the way.
struct ScrollMetrics {
  double offset = 0;
  double maxScrollExtent = 0;
  double viewportExtent = 0;
  double extentAfter = 0;
  int depth = 0;
  // False when the list moved its content itself, keeping the reading
  // position while items above it change; then by how much.
  bool byUser = true;
  double layoutShift = 0;
};

// An ancestor that wants the scroll reports of the scroll views below it.
class ScrollNotificationListener {
 public:
  virtual ~ScrollNotificationListener() = default;
  virtual void onScrollNotification(const ScrollMetrics& metrics) = 0;
};

ScrollMetrics scrollMetricsOf(const QAbstractScrollArea* area);
// Sends the area's current metrics to the listeners above it.
void dispatchScrollNotification(QAbstractScrollArea* source, bool byUser = true,
                                double layoutShift = 0);
// Makes a plain scroll area report its scrolls (the lazy list does so itself).
void watchScrollArea(QAbstractScrollArea* area);

}  // namespace qel
