#pragma once

#include "qel/theme/text_style.h"

#include <QWidget>

namespace qel {

// A text of at most `maxLines` lines, cut with an ellipsis; 0 means no limit.
class ElidedText : public QWidget {
  Q_OBJECT
 public:
  explicit ElidedText(const QString& text = {}, QWidget* parent = nullptr);

  void setText(const QString& text);
  [[nodiscard]] const QString& text() const { return text_; }
  void setMaxLines(int lines);
  void setAlignment(Qt::Alignment a);
  void setStyle(const TextStyle& style);
  [[nodiscard]] const TextStyle& textStyle() const { return style_; }
  // The lines as drawn at the current width (the last one cut when needed).
  [[nodiscard]] QStringList visibleLines() const;
  // The order the text is laid out in: its own first strong letter's, else
  // the widget's. It is placed at the widget's start either way.
  [[nodiscard]] Qt::LayoutDirection textDirection() const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  [[nodiscard]] QStringList layoutLines(int width) const;
  [[nodiscard]] int lineHeight() const;
  // How far a line's glyphs (ascent and descent) reach past a line height
  // set below the font's own height: room kept below the last line, so
  // descenders are not cut.
  [[nodiscard]] int glyphOverflow() const;

  QString text_;
  int maxLines_ = 0;
  Qt::Alignment alignment_ = Qt::AlignLeading | Qt::AlignTop;
  TextStyle style_;
};

}  // namespace qel
