#include "qel/widgets/clearable_text_field.h"

#include "qel/theme/theme_scope.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/qel_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
  edit_->setText(options_.text);
  if (options_.decoration.hintText) edit_->setPlaceholderText(*options_.decoration.hintText);
  row->addWidget(edit_, 1);
  clear_ = QelButton::transparent(new QelIcon(IconGlyph::clear), nullptr, [this] { clear(); });
  row->addWidget(clear_);
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) {
    updateButton();
    if (options_.onChanged) options_.onChanged(t);
  });
  connect(edit_, &QLineEdit::returnPressed, this, [this] {
    if (options_.onSubmitted) options_.onSubmitted(edit_->text());
  });
  updateButton();
  applyTheme();
}

void ClearableTextField::setText(const QString& text) {
  const QString previous = options_.text;
  options_.text = text;
  if (text == previous || text == edit_->text()) return;
  QTimer::singleShot(0, this, [this, text, alive = lifetime_.ticket()] {
    if (alive) edit_->setText(text);
  });
}

void ClearableTextField::clear() {
  edit_->clear();
  if (options_.onClear) options_.onClear();
  edit_->clearFocus();
}

void ClearableTextField::updateButton() {
  // Enabled only with text: the button's own tap handler stays in place.
  clear_->setEnabled(!edit_->text().isEmpty());
}

void ClearableTextField::applyTheme() {
  const ThemeData& t = themeOf(this);
  const EdgeInsets pad = t.inputDecorationTheme.contentPadding;
  const double scale = options_.decoration.isDense ? 0.5 : 1.0;
  edit_->setTextMargins(static_cast<int>(pad.start * scale), static_cast<int>(pad.top * scale),
                        static_cast<int>(pad.end * scale), static_cast<int>(pad.bottom * scale));
}

}  // namespace qel
