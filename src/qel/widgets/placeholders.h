#pragma once
// Grey silhouettes of the rows a list will show, with a band of the
// secondary colour sweeping over them while the first page loads.

#include "qel/widgets/themed.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace qel {

class DisplayPreferencesSource;

// One grey shape: a rounded bar or a circle, of a fixed size or a fraction
// of the width it is given, placed at its alignment (start by default for
// bars in rows).
class PlaceholderBox : public Themed<QWidget> {
  Q_OBJECT
 public:
  enum class Shape { rectangle, circle };
  struct Options {
    std::optional<double> width;
    double height = 15;
    std::optional<double> widthFactor;
    Shape shape = Shape::rectangle;
    Qt::Alignment alignment = Qt::AlignCenter;
  };
  explicit PlaceholderBox(Options options, QWidget* parent = nullptr);
  static PlaceholderBox* bar(double widthFactor = 1.0);
  static PlaceholderBox* circle(double size);

  // Where the shape is drawn, in this widget's coordinates.
  [[nodiscard]] QRectF shapeRect() const;
  [[nodiscard]] const Options& options() const { return options_; }
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Options options_;
};

// Paints its child's pixels with a moving gradient (1500 ms a pass, left to
// right, endless): card colour at 30%, twice, the secondary colour, card
// colour at 30%, twice. Fades in when first shown.
class SliverLoadingShimmer : public Themed<QWidget> {
  Q_OBJECT
 public:
  explicit SliverLoadingShimmer(QWidget* child, QWidget* parent = nullptr);
  [[nodiscard]] QWidget* child() const { return child_; }
  [[nodiscard]] double phase() const { return phase_; }
  [[nodiscard]] double fadeOpacity() const { return opacity_; }
  void setPhase(double phase);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QWidget* child_;
  double phase_ = 0;
  double opacity_ = 0;
  QVariantAnimation* sweep_;
  QVariantAnimation* fade_;
};

class TweetPlaceholder : public QWidget {
  Q_OBJECT
 public:
  explicit TweetPlaceholder(QWidget* parent = nullptr);
};

class UserPlaceholder : public QWidget {
  Q_OBJECT
 public:
  explicit UserPlaceholder(QWidget* parent = nullptr);
};

class TrendsPlaceholder : public QWidget {
  Q_OBJECT
 public:
  explicit TrendsPlaceholder(QWidget* parent = nullptr);
};

// Stands in for the tweet list's info row; its leading box follows the
// display font-size delta: 2 x (20 + delta) wide.
class InfoRowPlaceholder : public QWidget {
  Q_OBJECT
 public:
  explicit InfoRowPlaceholder(const DisplayPreferencesSource* display, QWidget* parent = nullptr);
  [[nodiscard]] QWidget* leadingBox() const { return leading_; }

 private:
  void applyDelta();

  QPointer<const DisplayPreferencesSource> display_;
  QWidget* leading_;
};

// The list placeholders, each a shimmer over rows with twice the base
// spacing after each row and at both sides.
class TweetListLoadingSliver : public SliverLoadingShimmer {
  Q_OBJECT
 public:
  explicit TweetListLoadingSliver(QWidget* parent = nullptr);
};

class UserListLoadingSliver : public SliverLoadingShimmer {
  Q_OBJECT
 public:
  explicit UserListLoadingSliver(QWidget* parent = nullptr);
};

class TrendsListLoadingSliver : public SliverLoadingShimmer {
  Q_OBJECT
 public:
  explicit TrendsListLoadingSliver(QWidget* parent = nullptr);
};

class TweetListInfoMessageLoadingShimmer : public SliverLoadingShimmer {
  Q_OBJECT
 public:
  explicit TweetListInfoMessageLoadingShimmer(const DisplayPreferencesSource* display,
                                              QWidget* parent = nullptr);
};

}  // namespace qel
