#include "qel/widgets/elided_text.h"

#include "qel/l10n/l10n.h"

#include <QFont>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

namespace qel {

namespace {
// The font the text is measured and drawn with: whoever set the widget's
// font (a bar styling its title, an inherited font), the letters of a
// joining script are never pulled apart, by spacing or by a light face.
QFont shownFont(const QFont& font, const QString& text) {
  if ((font.letterSpacing() == 0 && font.weight() >= QFont::Normal) || !hasJoiningScript(text))
    return font;
  QFont f = font;
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
  if (f.weight() < QFont::Normal) f.setWeight(QFont::Normal);
  return f;
}
}  // namespace

ElidedText::ElidedText(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  QSizePolicy p = sizePolicy();
  p.setHeightForWidth(true);
  setSizePolicy(p);
}

void ElidedText::setText(const QString& text) {
  text_ = text;
  setFont(style_.toFont(QWidget::font(), text_));
  updateGeometry();
  update();
}

void ElidedText::setMaxLines(int lines) {
  maxLines_ = lines;
  updateGeometry();
  update();
}

void ElidedText::setAlignment(Qt::Alignment a) {
  alignment_ = a;
  update();
}

void ElidedText::setStyle(const TextStyle& style) {
  style_ = style;
  setFont(style.toFont(QWidget::font(), text_));
  updateGeometry();
  update();
}

int ElidedText::lineHeight() const {
  const QFontMetricsF fm(shownFont(font(), text_));
  const double h =
      style_.height && style_.fontSize ? *style_.height * *style_.fontSize : fm.height();
  return std::max(1, static_cast<int>(std::ceil(h)));
}

int ElidedText::glyphOverflow() const {
  const QFontMetricsF fm(shownFont(font(), text_));
  return std::max(0, static_cast<int>(std::ceil(fm.ascent() + fm.descent())) - lineHeight());
}

Qt::LayoutDirection ElidedText::textDirection() const {
  // A text keeps the order of its own first strong letter (an English
  // text in an Arabic screen, a name in another script); it is placed at
  // the screen's start all the same.
  return textDirectionOf(text_).value_or(layoutDirection());
}

QStringList ElidedText::layoutLines(int width) const {
  QStringList lines;
  if (text_.isEmpty() || width <= 0) return text_.isEmpty() ? lines : QStringList{text_};
  QTextLayout layout(text_, shownFont(font(), text_));
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(textDirection());
  layout.setTextOption(option);
  layout.beginLayout();
  QList<QTextLine> all;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    all << line;
  }
  layout.endLayout();
  const qsizetype limit = maxLines_ > 0 ? std::min<qsizetype>(maxLines_, all.size()) : all.size();
  const QFontMetrics fm(shownFont(font(), text_));
  for (qsizetype i = 0; i < limit; ++i) {
    const QTextLine& line = all[i];
    if (i == limit - 1 && limit < all.size()) {
      lines << fm.elidedText(text_.mid(line.textStart()).simplified(), Qt::ElideRight, width);
    } else {
      QString part = text_.mid(line.textStart(), line.textLength());
      while (part.endsWith(u' ') || part.endsWith(u'\n')) part.chop(1);
      lines << part;
    }
  }
  return lines;
}

QStringList ElidedText::visibleLines() const { return layoutLines(contentsRect().width()); }

QSize ElidedText::sizeHint() const {
  // Measure with the same layout engine that wraps the lines: a shaped
  // script (Arabic) can be wider laid out than its plain advance.
  QTextLayout layout(text_, shownFont(font(), text_));
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(textDirection());
  layout.setTextOption(option);
  layout.beginLayout();
  double natural = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(1e6);  // a line is laid out only once it has a width
    natural = std::max(natural, line.naturalTextWidth());
  }
  layout.endLayout();
  const QMargins m = contentsMargins();
  const int w = static_cast<int>(std::ceil(natural)) + 1 + m.left() + m.right();
  return {w, heightForWidth(w)};
}

QSize ElidedText::minimumSizeHint() const {
  const QMargins m = contentsMargins();
  return {QFontMetrics(shownFont(font(), text_)).horizontalAdvance(QStringLiteral("…")) + m.left() +
              m.right(),
          lineHeight() + glyphOverflow() + m.top() + m.bottom()};
}

int ElidedText::heightForWidth(int w) const {
  const QMargins m = contentsMargins();
  const int lines = static_cast<int>(layoutLines(w - m.left() - m.right()).size());
  return std::max(1, lines) * lineHeight() + glyphOverflow() + m.top() + m.bottom();
}

void ElidedText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor color = palette().color(QPalette::WindowText);
  if (style_.color) color = QColor::fromRgba(*style_.color);
  p.setPen(color);
  p.setFont(shownFont(font(), text_));
  p.setLayoutDirection(textDirection());
  const int lh = lineHeight();
  const int overflow = glyphOverflow();
  const QStringList lines = visibleLines();
  const int total = static_cast<int>(lines.size()) * lh + overflow;
  const QRect area = contentsRect();
  int y = area.top();
  if (alignment_ & Qt::AlignVCenter) y = area.top() + (area.height() - total) / 2;
  for (const QString& line : lines) {
    // Each line's glyphs in full, from the line's top.
    const QRect r(area.left(), y, area.width(), lh + overflow);
    const auto h =
        QStyle::visualAlignment(layoutDirection(), alignment_) & Qt::AlignHorizontal_Mask;
    p.drawText(r, static_cast<int>(h | Qt::AlignAbsolute | Qt::AlignVCenter), line);
    y += lh;
  }
}

}  // namespace qel
