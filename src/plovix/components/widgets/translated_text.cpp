/*
 * Stacks a dashed line over a translated text in one column. The target language's code decides
 * the direction of both the column and the text, and the text style of the theme gives the line
 * its colour. Taps on links, mentions and hashtags go to the default handlers.
 */
#include "plovix/components/widgets/translated_text.h"

#include "qel/theme/theme_scope.h"

#include <QPainter>
#include <QVBoxLayout>

namespace plovix {

bool isRtlTranslateLanguage(const QString& code) {
  // Matched exactly: "ar" is found, a code with a region such as "ar-EG" is not.
  static const QStringList rtl{"ar", "fa", "he", "iw", "ps", "ur"};
  return rtl.contains(code);
}

DottedLine::DottedLine(QColor color, QWidget* parent) : QWidget(parent), color_(color) {
  setFixedHeight(1);
}

QList<int> DottedLine::dashStarts(int width) {
  QList<int> out;
  // Whole steps of 11 only: a width of 50 gives 0, 11, 22 and 33, and the last 6 pixels stay
  // blank.
  for (int i = 0; i < width / 11; ++i) out.push_back(11 * i);
  return out;
}

void DottedLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(color_, 1));
  for (int x : dashStarts(width())) p.drawLine(QPointF(x, 0.5), QPointF(x + 5, 0.5));
}

TranslatedText::TranslatedText(const QString& text, const std::optional<EntitiesData>& entities,
                               const std::optional<QString>& urlToIgnore, double fontSizeDelta,
                               bool selectable, const QString& targetLanguage, QWidget* parent)
    : QWidget(parent) {
  const auto& theme = qel::themeOf(parent ? parent : this);
  const qel::TextStyle body =
      theme.textTheme.styleOr(qel::TextRole::bodyMedium).withSizeDelta(fontSizeDelta);
  QColor lineColor = body.color ? qel::toQColor(*body.color) : QColor(0, 0, 0);
  // Half of the style's own opacity, so 0.8 becomes 0.4; without a style colour, black at 0.38.
  lineColor.setAlphaF(body.color ? lineColor.alphaF() * 0.5 : 0.38);
  const Qt::LayoutDirection direction =
      isRtlTranslateLanguage(targetLanguage) ? Qt::RightToLeft : Qt::LeftToRight;
  setLayoutDirection(direction);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const int small = static_cast<int>(theme.spacing.small);
  column->addSpacing(small);
  column->addWidget(new DottedLine(lineColor));
  column->addSpacing(small);
  TwitterTextOptions o;
  o.text = text;
  o.entities = entities;
  o.style = body;
  o.urlToIgnore = urlToIgnore;
  o.selectable = selectable;
  useDefaultTaps(o);
  o.direction = direction;
  text_ = new TwitterText(std::move(o));
  text_->setObjectName(QStringLiteral("translatedText"));
  column->addWidget(text_);
}

}  // namespace plovix
