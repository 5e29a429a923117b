#pragma once

#include "qel/theme/color_math.h"
#include "qel/widgets/themed.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QVariantAnimation;

namespace qel {

class QelButton;

// The app bar's height: top inset, the padding above and below, and the
// title's font size (the title style has line height 1).
double appBarHeight(double topInset, double padding, double titleFontSize);
// The bar's two gradient colours (top, bottom), at 80% opacity: the page
// background's colour at the bar's lower edge within the first band.
std::pair<Argb, Argb> appBarGradient(const std::vector<Argb>& backgroundColors, double barHeight,
                                     double windowHeight);

// The page background: a vertical gradient through the theme's background
// colours, cross-fading to the new ones when the theme changes.
class VelkoBackground : public Themed<QWidget> {
  Q_OBJECT
 public:
  explicit VelkoBackground(QWidget* child, QWidget* parent = nullptr);
  [[nodiscard]] const std::vector<Argb>& colors() const { return colors_; }
  // One opaque colour, settled: the same behind every point of the page.
  [[nodiscard]] bool isPlain() const;
  // Paints the background of `area` (in this widget's coordinates), for a
  // child that stands on it and paints it itself.
  void paintArea(QPainter& painter, const QRect& area);

 protected:
  void applyTheme() override;
  void paintEvent(QPaintEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  std::vector<Argb> colors_, previous_;
  // The settled gradient at this size, drawn once: a scroll repaints the
  // page's background on every step.
  QImage painted_;
  std::vector<Argb> paintedColors_;
  double blend_ = 1;
  QVariantAnimation* animation_;
};

// The page frame: background, tap-to-unfocus, and safe-area padding (left
// and right insets always, top and bottom only with `safeArea`).
class VelkoScaffold : public Themed<QWidget> {
  Q_OBJECT
 public:
  VelkoScaffold(QWidget* child, bool safeArea, QWidget* parent = nullptr);
  [[nodiscard]] VelkoBackground* background() const { return background_; }
  [[nodiscard]] QWidget* body() const { return body_; }

 protected:
  void applyTheme() override;

 private:
  bool safeArea_;
  VelkoBackground* background_;
  QWidget* body_;
};

// The floating title bar at the top of a page's scroll view (put it in with
// LazyList::setFloatingHeader): a back or close button when the page can be
// left, the title, the actions, over a translucent gradient.
class VelkoSliverAppBar : public Themed<QWidget> {
  Q_OBJECT
 public:
  VelkoSliverAppBar(QWidget* title, QList<QWidget*> actions, bool fittedTitle,
                    QWidget* parent = nullptr);

  [[nodiscard]] double barHeight() const;
  [[nodiscard]] std::pair<Argb, Argb> gradient() const { return gradient_; }
  [[nodiscard]] QelButton* leadingButton() const;
  // Runs in place of popping the page when the back or close button is
  // tapped: for a page that asks before it is left.
  void setLeadingAction(std::function<void()> action) { leadingAction_ = std::move(action); }
  [[nodiscard]] QWidget* title() const { return title_; }
  [[nodiscard]] QWidget* actionsRow() const { return actionsRow_; }

  [[nodiscard]] QSize sizeHint() const override;

 protected:
  bool event(QEvent* e) override;
  void applyTheme() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void updateLeading();
  void fitTitle();
  [[nodiscard]] QString titleText() const;

  QPointer<QWidget> title_;
  bool fittedTitle_;
  QWidget* actionsRow_ = nullptr;
  QPointer<QelButton> leading_;
  std::function<void()> leadingAction_;
  std::pair<Argb, Argb> gradient_{0, 0};
};

// Keeps the system's edge swipes away from the content: strips over the
// window's gesture insets (none on desktops, where they are zero).
class SystemGesturePlaceholder : public QWidget {
  Q_OBJECT
 public:
  explicit SystemGesturePlaceholder(QWidget* child, QWidget* parent = nullptr);
  // The strips in this widget's coordinates: left, right, top, bottom.
  [[nodiscard]] QList<QRect> strips() const;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QWidget* child_;
};

}  // namespace qel
