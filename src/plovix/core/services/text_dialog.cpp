/*
 * Builds a dialog from a title, a text body and one button per entry, each of which passes its own
 * answer to the shared close callback.
 */
#include "plovix/core/services/text_dialog.h"

#include "qel/widgets/dialog.h"
#include "qel/widgets/qel_button.h"

#include <QLabel>

namespace plovix {

QWidget* buildTextDialog(const QString& title, const QString& text,
                         const QList<DialogButton>& buttons,
                         const std::function<void(QVariant)>& close) {
  auto* content = new QLabel(text);
  // Left to itself, QLabel would detect rich text and render markup found in the text.
  content->setTextFormat(Qt::PlainText);
  content->setWordWrap(true);
  QList<QWidget*> actions;
  for (const auto& b : buttons) {
    // Captures copies, as the tap comes after the loop variable and the references are gone.
    auto onTap = [close, answer = b.answer] { close(answer); };
    auto* button = b.raised ? qel::QelButton::elevated(qel::QelButton::label(b.label), onTap)
                            : qel::QelButton::text(nullptr, qel::QelButton::label(b.label), onTap);
    button->setObjectName(b.label);
    actions.append(button);
  }
  return new qel::QelDialog({title, nullptr, content, actions});
}

}  // namespace plovix
