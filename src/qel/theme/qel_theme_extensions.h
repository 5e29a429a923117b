#pragma once

#include <chrono>
#include <functional>

class QWidget;

namespace qel {

// Direction-aware insets: start and end follow the text direction.
struct EdgeInsets {
  double start = 0, top = 0, end = 0, bottom = 0;

  static constexpr EdgeInsets all(double v) { return {v, v, v, v}; }
  static constexpr EdgeInsets symmetric(double horizontal, double vertical) {
    return {horizontal, vertical, horizontal, vertical};
  }
  bool operator==(const EdgeInsets&) const = default;
};

struct BorderRadius {
  double topLeft = 0, topRight = 0, bottomLeft = 0, bottomRight = 0;

  static constexpr BorderRadius circular(double r) { return {r, r, r, r}; }
  static BorderRadius lerp(const BorderRadius& a, const BorderRadius& b, double t);
  bool operator==(const BorderRadius&) const = default;
};

// A rounded rectangle outline.
struct RoundedShape {
  BorderRadius borderRadius;
  static RoundedShape lerp(const RoundedShape& a, const RoundedShape& b, double t);
  bool operator==(const RoundedShape&) const = default;
};

class QelSpacingTheme {
 public:
  double small;
  double base;
  double large;

  [[nodiscard]] EdgeInsets edgeInsets() const { return EdgeInsets::all(base); }
  [[nodiscard]] EdgeInsets smallEdgeInsets() const { return EdgeInsets::all(small); }
  [[nodiscard]] EdgeInsets symmetric() const { return {base, 0, base, 0}; }
  [[nodiscard]] EdgeInsets only(bool start = false, bool end = false, bool top = false,
                                bool bottom = false) const {
    return {start ? base : 0, top ? base : 0, end ? base : 0, bottom ? base : 0};
  }
  // `other` absent: this theme unchanged.
  [[nodiscard]] QelSpacingTheme lerp(const QelSpacingTheme* other, double t) const;
  bool operator==(const QelSpacingTheme&) const = default;
};

class QelShapeTheme {
 public:
  explicit QelShapeTheme(double radius);
  QelShapeTheme(double radius, BorderRadius borderRadius, RoundedShape shape);

  [[nodiscard]] double radius() const { return radius_; }
  [[nodiscard]] const BorderRadius& borderRadius() const { return borderRadius_; }
  [[nodiscard]] const RoundedShape& shape() const { return shape_; }
  [[nodiscard]] QelShapeTheme lerp(const QelShapeTheme* other, double t) const;
  bool operator==(const QelShapeTheme&) const = default;

 private:
  double radius_;
  BorderRadius borderRadius_;
  RoundedShape shape_;
};

class QelAnimationTheme {
 public:
  std::chrono::microseconds short_{std::chrono::milliseconds(250)};
  std::chrono::microseconds long_{std::chrono::milliseconds(500)};

  // Interpolated in whole microseconds, as durations are.
  [[nodiscard]] QelAnimationTheme lerp(const QelAnimationTheme* other, double t) const;
  // Qt's animations count in whole milliseconds.
  [[nodiscard]] int shortMs() const { return static_cast<int>(short_.count() / 1000); }
  [[nodiscard]] int longMs() const { return static_cast<int>(long_.count() / 1000); }
  bool operator==(const QelAnimationTheme&) const = default;
};

// Builders of the close, back and expand icons; each gets the widget whose
// direction and theme apply and returns a new icon widget (no parent).
class QelIconDataTheme {
 public:
  using Builder = std::function<QWidget*(const QWidget* context)>;
  Builder close;
  Builder back;
  Builder expand;

  static QelIconDataTheme standard();
  // No interpolation: the other theme whenever there is one.
  [[nodiscard]] const QelIconDataTheme& lerp(const QelIconDataTheme* other, double t) const;
};

}  // namespace qel
