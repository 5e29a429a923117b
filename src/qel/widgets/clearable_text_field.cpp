/*
 * Stacks an optional label over a row holding a QLineEdit and a clear button. After construction,
 * changes of the edit's text run through one textChanged handler, which corrects the font,
 * switches the button and then tells the owner. Text given from outside is written on a later turn
 * of the event loop and so comes back through that same handler. The text margins depend on theme,
 * font and height together, so they are worked out again when one of these changes, while the size
 * hint is reckoned with the uncut margins.
 */
#include "qel/widgets/clearable_text_field.h"

#include "qel/misc/emoji_font.h"
#include "qel/theme/text_style.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/qel_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QVBoxLayout>

namespace qel {

ClearableTextField::ClearableTextField(Options options, QWidget* parent)
    : Themed<QWidget>(parent), options_(std::move(options)), edit_(new QLineEdit) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  if (options_.decoration.label)
    label_ = options_.decoration.label;
  else if (options_.decoration.labelText)
    label_ = new QLabel(*options_.decoration.labelText);
  if (label_) column->addWidget(label_);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  column->addLayout(row);
  // Set before textChanged is connected, so the starting text is not reported to onChanged; the
  // button and the font are therefore brought up to date by hand at the end of the constructor.
  edit_->setText(options_.text);
  drawKeycapsWhole(edit_);
  if (options_.decoration.hintText) edit_->setPlaceholderText(*options_.decoration.hintText);
  row->addWidget(edit_, 1);
  clear_ = QelButton::transparent(new QelIcon(IconGlyph::clear), nullptr, [this] { clear(); });
  row->addWidget(clear_);
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) {
    keepLettersJoined();
    updateButton();
    if (options_.onChanged) options_.onChanged(t);
  });
  connect(edit_, &QLineEdit::returnPressed, this, [this] {
    if (options_.onSubmitted) options_.onSubmitted(edit_->text());
  });
  updateButton();
  keepLettersJoined();
  applyTheme();
}

void ClearableTextField::setText(const QString& text) {
  const QString previous = options_.text;
  options_.text = text;
  if (text == previous || text == edit_->text()) return;
  // The ticket is checked before the edit is touched, as the field may be gone by the time the
  // timer fires.
  QTimer::singleShot(0, this, [this, text, alive = lifetime_.ticket()] {
    if (alive) edit_->setText(text);
  });
}

// Clearing a non-empty edit emits textChanged at once, so onChanged gets the empty string before
// onClear runs.
void ClearableTextField::clear() {
  edit_->clear();
  if (options_.onClear) options_.onClear();
  edit_->clearFocus();
}

void ClearableTextField::updateButton() {
  // Enabled only with text: the button's own tap handler stays in place.
  clear_->setEnabled(!edit_->text().isEmpty());
}

namespace {
QMargins themeTextMargins(const QWidget* field, bool dense) {
  const EdgeInsets pad = themeOf(field).inputDecorationTheme.contentPadding;
  const double scale = dense ? 0.5 : 1.0;
  return {static_cast<int>(pad.start * scale), static_cast<int>(pad.top * scale),
          static_cast<int>(pad.end * scale), static_cast<int>(pad.bottom * scale)};
}
}  // namespace

void ClearableTextField::applyTheme() { fitTextMargins(); }

void ClearableTextField::resizeEvent(QResizeEvent* e) {
  Themed<QWidget>::resizeEvent(e);
  fitTextMargins();
}

void ClearableTextField::changeEvent(QEvent* e) {
  Themed<QWidget>::changeEvent(e);
  if (e->type() == QEvent::FontChange) {
    keepLettersJoined();
    fitTextMargins();
  }
}

void ClearableTextField::keepLettersJoined() {
  // The field's font is made before anything is typed: what is typed in a
  // joining script is drawn neither letter-spaced nor light.
  const QFont inherited = font();
  if ((inherited.letterSpacing() != 0 || inherited.weight() < QFont::Normal) &&
      hasJoiningScript(edit_->text())) {
    QFont f = inherited;
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    if (f.weight() < QFont::Normal) f.setWeight(QFont::Normal);
    // WA_SetFont tells whether the edit has a font of its own; it is tested too, so that an
    // inherited font that happens to be equal is still pinned.
    if (edit_->font() != f || !edit_->testAttribute(Qt::WA_SetFont)) edit_->setFont(f);
  } else if (edit_->testAttribute(Qt::WA_SetFont)) {
    edit_->setFont(QFont());  // the field's own font again
  }
}

void ClearableTextField::fitTextMargins() {
  QMargins m = themeTextMargins(this, options_.decoration.isDense);
  if (testAttribute(Qt::WA_Resized)) {  // laid out: its height is known
    // The edit's share of the field's height, its frame and the line the
    // text is drawn in (the font's ascent and descent, a pixel each side).
    const auto* column = static_cast<const QVBoxLayout*>(layout());
    int room = contentsRect().height();
    if (label_ && !label_->isHidden()) room -= label_->sizeHint().height() + column->spacing();
    QStyleOptionFrame frame;
    frame.initFrom(edit_);
    frame.rect = QRect(0, 0, std::max(1, edit_->width()), std::max(0, room));
    frame.lineWidth = edit_->hasFrame()
                          ? edit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit_)
                          : 0;
    const int inside =
        edit_->style()->subElementRect(QStyle::SE_LineEditContents, &frame, edit_).height();
    // With 40 pixels inside and a font 20 high, spare is 40 - 20 - 2 = 18.
    const int spare = inside - edit_->fontMetrics().height() - 2;
    const int wanted = m.top() + m.bottom();
    if (spare < wanted) {
      // Shares the spare height in the ratio of the wanted margins: 18 spare for 16 above and 8
      // below gives 18 * 16 / 24 = 12 above and 6 below. The test for zero avoids a division by
      // it.
      const int top = wanted > 0 ? std::max(0, spare) * m.top() / wanted : 0;
      m.setTop(top);
      m.setBottom(std::max(0, spare - top));
    }
  }
  // Setting margins asks for a new layout, which can resize the field and lead back here; equal
  // margins end that round.
  if (m != edit_->textMargins()) edit_->setTextMargins(m);
}

QSize ClearableTextField::sizeHint() const {
  QSize s = Themed<QWidget>::sizeHint();
  const QMargins wanted = themeTextMargins(this, options_.decoration.isDense);
  const QMargins now = edit_->textMargins();
  // Swaps the margins now in the edit for the full ones: 24 wanted and 18 set adds 6. Without this
  // a field once squeezed would go on asking for the squeezed height.
  s.rheight() += wanted.top() + wanted.bottom() - now.top() - now.bottom();
  return s;
}

}  // namespace qel
