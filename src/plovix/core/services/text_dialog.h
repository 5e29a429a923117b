#pragma once
// A kit dialog of a title, a plain text and a row of buttons, each closing
// the dialog with its answer.

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

namespace plovix {

struct DialogButton {
  QString label;    // also the button's object name
  QVariant answer;  // invalid: closes with no answer
  bool raised = false;
};

QWidget* buildTextDialog(const QString& title, const QString& text,
                         const QList<DialogButton>& buttons,
                         const std::function<void(QVariant)>& close);

}  // namespace plovix
