/*
 * Sets up a plain text editor with a fixed number of visible lines, and passes its text to a
 * callback when save is called.
 */
#include "plovix/core/services/custom_text_field.h"

#include <QKeyEvent>

namespace plovix {

CustomTextField::CustomTextField(const QString& initialValue, const QString& hintText, int lines,
                                 std::function<void(const QString&)> onSaved, QWidget* parent)
    : QPlainTextEdit(initialValue, parent),
      lines_(std::max(1, lines)),
      onSaved_(std::move(onSaved)) {
  setPlaceholderText(hintText);
  QPalette p = palette();
  p.setColor(QPalette::PlaceholderText, QColor::fromRgba(0xFFBDBDBD));
  setPalette(p);
  QFont f = font();
  f.setPixelSize(15);
  setFont(f);
  setViewportMargins(20, 0, 20, 0);
  // The padding shares the field's own background.
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  setTabChangesFocus(true);
  // A fixed vertical policy makes layouts use the height from sizeHint.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CustomTextField::save() {
  if (onSaved_) onSaved_(toPlainText());
}

QSize CustomTextField::sizeHint() const {
  // Frame and document margin count twice, for top and bottom: 3 lines of 18 pixels, a frame of 1
  // and a margin of 4 give 54 + 2 + 8 = 64.
  const int frame = 2 * frameWidth() + int(2 * document()->documentMargin());
  return {QPlainTextEdit::sizeHint().width(), lines_ * fontMetrics().lineSpacing() + frame};
}

void CustomTextField::keyPressEvent(QKeyEvent* event) {
  // Shift+Return falls through to the editor and still breaks the line.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !(event->modifiers() & Qt::ShiftModifier)) {
    focusNextChild();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

}  // namespace plovix
