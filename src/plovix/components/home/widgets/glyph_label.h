#pragma once
// A glyph of the icon font (or an ordinary symbol) drawn at the ambient icon
// size, optionally turned.

#include "qel/theme/color_math.h"

#include <QWidget>

#include <optional>

namespace plovix {

// The colour an icon without a colour of its own is drawn in: that of the
// tab it sits on, else the theme's icon colour.
qel::Argb ambientIconColor(const QWidget* widget);

class GlyphLabel : public QWidget {
  Q_OBJECT
 public:
  GlyphLabel(QString glyph, std::optional<qel::Argb> color = std::nullopt, double turns = 0,
             QWidget* parent = nullptr);
  const QString& glyph() const { return glyph_; }
  void setColor(std::optional<qel::Argb> color) {
    color_ = color;
    update();
  }
  void setGlyph(QString glyph) {
    glyph_ = std::move(glyph);
    update();
  }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString glyph_;
  std::optional<qel::Argb> color_;
  double turns_;
};

}  // namespace plovix
