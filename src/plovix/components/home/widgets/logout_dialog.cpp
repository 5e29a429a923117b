/*
 * Asks for confirmation with two buttons that report through the close callback. The buttons are
 * made first and then handed to the base dialog, while the class keeps pointers to them for its
 * accessors.
 */
#include "plovix/components/home/widgets/logout_dialog.h"

#include "qel/widgets/qel_button.h"

namespace plovix {

namespace {

qel::QelButton* button(bool raised, const QString& label, std::function<void()> onTap) {
  auto* b = raised ? qel::QelButton::elevated(qel::QelButton::label(label), std::move(onTap))
                   : qel::QelButton::text(nullptr, qel::QelButton::label(label), std::move(onTap));
  // The label doubles as the object name, so changing the text also changes how the button is
  // found.
  b->setObjectName(label);
  return b;
}

}  // namespace

// Delegates so that both buttons exist before the base class is constructed with them; each
// handler holds its own copy of the callback.
LogoutDialog::LogoutDialog(std::function<void(QVariant)> close, QWidget* parent)
    : LogoutDialog(close, button(false, QStringLiteral("cancel"), [close] { close(QVariant()); }),
                   button(true, QStringLiteral("logout"), [close] { close(QVariant(true)); }),
                   parent) {}

LogoutDialog::LogoutDialog(std::function<void(QVariant)>, qel::QelButton* cancel,
                           qel::QelButton* logout, QWidget* parent)
    : qel::QelDialog(
          {QStringLiteral("really logout?"), nullptr, nullptr, QList<QWidget*>{cancel, logout}},
          parent),
      cancel_(cancel),
      logout_(logout) {
  setObjectName(QStringLiteral("LogoutDialog"));
}

}  // namespace plovix
