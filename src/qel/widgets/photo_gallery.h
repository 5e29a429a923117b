#pragma once

#include "qel/misc/gesture_rules.h"
#include "qel/theme/qel_theme_extensions.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace qel {

// The ratio (width / height) a gallery item keeps: its page sizes it to the
// largest box of that ratio that fits, so the black around it can be
// tapped. An item without one fills its page.
void setGalleryItemRatio(QWidget* item, double ratio);
double galleryItemRatio(const QWidget* item);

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
  // Where the item lies at the current scale, in the page.
  [[nodiscard]] QRect itemRect() const;
  // Runs on a tap beside the item; by default the nearest navigator pops.
  void setOnTapOutside(std::function<void()> onTap) { onTapOutside_ = std::move(onTap); }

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
  std::function<void()> onTapOutside_;
};

// The full-screen gallery of a tweet's media on black: one page per
// viewport. The pages follow a horizontal drag (mouse or touch) or a
// touchpad swipe and settle on the nearest one; a horizontal wheel or the
// arrow keys turn them one at a time.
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
  // What a tap beside an item does (every page); by default the nearest
  // navigator pops.
  void setOnTapOutside(std::function<void()> onTap);
  // How far the pages are pulled sideways from the current one, in pixels.
  [[nodiscard]] double dragOffset() const { return offset_; }
  [[nodiscard]] bool settling() const;

  // How far a press moves sideways before it turns pages.
  static constexpr double swipeSlop = 18;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void place();
  // +1 when the next page lies to the right of the current one.
  [[nodiscard]] int forward() const;
  [[nodiscard]] bool canSwipe();
  void dragBy(double dx);
  // Ends a drag: on the page the pointer left nearest, or the next one in
  // the direction of a quick flick.
  void settle(double velocity = 0);
  void turn(int step);
  // A wheel or touchpad event inside; true when it was the pages'.
  bool wheel(QWheelEvent* e);

  ItemBuilder builder_;
  int count_;
  int index_;
  bool gestures_;
  std::function<void(int)> onPageChanged_;
  std::function<void()> onTapOutside_;
  QList<QPointer<ZoomablePage>> pages_;
  double offset_ = 0;
  QVariantAnimation* settleAnimation_ = nullptr;
  // A press inside the gallery that may become a swipe.
  std::optional<QPointF> pressAt_;
  QPointF lastAt_;
  qint64 lastAtMs_ = 0;
  double velocity_ = 0;  // px per ms, of the last moves
  bool swiping_ = false;
  // A touchpad gesture: the axis it took (0 undecided, 1 sideways, 2 not
  // ours) and the sideways sum of a wheel without phases.
  int wheelAxis_ = 0;
  double wheelSum_ = 0;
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
  // The corners now.
  [[nodiscard]] BorderRadius radius() const { return flightRadius(radius_, t_); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPixmap content_;
  BorderRadius radius_;
  double t_ = 0;
};

}  // namespace qel
