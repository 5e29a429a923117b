#pragma once

#include "qel/theme/color_math.h"

#include <QWidget>

#include <optional>

namespace qel {

enum class IconGlyph { clear, chevronBack, chevronDown, moreVert, add, check };

// A vector glyph drawn in the icon theme's size and colour (or the ones given).
class QelIcon : public QWidget {
  Q_OBJECT
 public:
  explicit QelIcon(IconGlyph glyph, QWidget* parent = nullptr);

  [[nodiscard]] IconGlyph glyph() const { return glyph_; }
  void setMirrorInRtl(bool mirror);
  void setOffset(double dx, double dy);
  void setColor(std::optional<Argb> color);
  void setIconSize(std::optional<double> size);
  // The side this icon takes: the given size, else the icon theme's.
  [[nodiscard]] int extent() const;
  // Drawn rotated about its centre, in turns (0.5 points a chevron the other way).
  void setTurns(double turns);
  [[nodiscard]] double turns() const { return turns_; }

  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool event(QEvent* e) override;

 private:
  IconGlyph glyph_;
  bool mirrorInRtl_ = false;
  double dx_ = 0, dy_ = 0;
  double turns_ = 0;
  std::optional<Argb> color_;
  std::optional<double> size_;
};

}  // namespace qel
