#pragma once

#include <QWidget>

namespace qel {

// An empty box with one dimension set from the spacing theme.
class Spacer : public QWidget {
  Q_OBJECT
 public:
  enum class Size { small, base, large };
  Spacer(Size size, Qt::Orientation axis, QWidget* parent = nullptr);

  [[nodiscard]] Size spacerSize() const { return size_; }
  [[nodiscard]] Qt::Orientation axis() const { return axis_; }
  [[nodiscard]] int extent() const;
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  bool event(QEvent* e) override;

 private:
  Size size_;
  Qt::Orientation axis_;
};

// Each call makes a new spacer widget (a widget lives in one place).
Spacer* horizontalSpacer();
Spacer* verticalSpacer();
Spacer* smallHorizontalSpacer();
Spacer* smallVerticalSpacer();
Spacer* largeHorizontalSpacer();
Spacer* largeVerticalSpacer();

// Taps that no control inside handles move keyboard focus out of it.
class Unfocus : public QWidget {
  Q_OBJECT
 public:
  explicit Unfocus(QWidget* child, QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
};

// Moves focus out of `scope` when a widget inside it holds it.
void unfocusWithin(QWidget* scope);

}  // namespace qel
