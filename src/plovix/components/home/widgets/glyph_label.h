#pragma once
// A glyph of the icon font (or an ordinary symbol) drawn at the ambient icon
// size, optionally turned.

#include "qel/theme/theme_color.h"

#include <QWidget>

#include <optional>

namespace plovix {

// The colour an icon without a colour of its own is drawn in: that of the
// tab it sits on, else the theme's icon colour.
qel::Argb ambientIconColor(const QWidget* widget);

class GlyphLabel : public QWidget {
  Q_OBJECT
 public:
  // A colour of the theme is read when drawn, so it follows theme changes.
  GlyphLabel(QString glyph, std::optional<qel::ThemeColor> color = std::nullopt, double turns = 0,
             QWidget* parent = nullptr);
  const QString& glyph() const { return glyph_; }
  void setColor(std::optional<qel::ThemeColor> color) {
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
  std::optional<qel::ThemeColor> color_;
  double turns_;
};

}  // namespace plovix
