#pragma once

#include "qel/misc/gesture_rules.h"
#include "qel/theme/qel_theme_extensions.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace qel {

// One page of the gallery: the item centred over a tap catcher that closes
// the page; a double click zooms to the first step and back, Ctrl+wheel
// stands in for a pinch, and a drag pans a zoomed item.
class ZoomablePage : public QWidget {
  Q_OBJECT
 public:
  ZoomablePage(QWidget* item, bool enableGestures, QWidget* parent = nullptr);

  static constexpr double initialScale = 1;
  static constexpr double maxScale = 3;
  [[nodiscard]] ScaleState scaleState() const { return state_; }
  [[nodiscard]] double scale() const;
  [[nodiscard]] QWidget* item() const { return item_; }
  void doubleTap();
  void pinchTo(double scale);

 protected:
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void place();

  QWidget* item_;
  bool gestures_;
  ScaleState state_ = ScaleState::initial;
  double pinched_ = initialScale;
  QPointF pan_;
  std::optional<QPointF> pressAt_;
  bool moved_ = false;
};

// The full-screen gallery of a tweet's media on black: one page per
// viewport, swiped with a horizontal drag or the arrow keys.
class VelkoPhotoGallery : public QWidget {
  Q_OBJECT
 public:
  using ItemBuilder = std::function<QWidget*(QWidget* context, int index)>;
  VelkoPhotoGallery(ItemBuilder itemBuilder, int itemCount, int initialIndex, bool enableGestures,
                    std::function<void(int)> onPageChanged = {}, QWidget* parent = nullptr);

  [[nodiscard]] int currentIndex() const { return index_; }
  [[nodiscard]] int itemCount() const { return count_; }
  void setCurrentIndex(int index);
  [[nodiscard]] ZoomablePage* page(int index);

 protected:
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void place();

  ItemBuilder builder_;
  int count_;
  int index_;
  bool gestures_;
  std::function<void(int)> onPageChanged_;
  QList<QPointer<ZoomablePage>> pages_;
  std::optional<QPointF> swipeFrom_;
};

// The corner radius of a picture flying between a card and the gallery:
// the full radius at 0, square at 1.
BorderRadius flightRadius(const BorderRadius& radius, double t);

// The picture shown during such a flight: the card-side element's content
// clipped to the shrinking rounded rectangle.
class BorderRadiusFlightShuttle : public QWidget {
  Q_OBJECT
 public:
  BorderRadiusFlightShuttle(QPixmap content, BorderRadius radius, QWidget* parent = nullptr);
  void setProgress(double t);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPixmap content_;
  BorderRadius radius_;
  double t_ = 0;
};

}  // namespace qel
