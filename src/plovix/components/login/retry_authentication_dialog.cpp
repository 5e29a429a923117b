/*
 * Builds and shows the dialog offered when the user cannot be read. Each button pops the dialog
 * from its navigator with a value, and that value completes the future that the caller of
 * showRetryAuthenticationDialog() holds.
 */
#include "plovix/components/login/retry_authentication_dialog.h"

#include "qel/widgets/dialog.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/popup_route.h"
#include "qel/widgets/qel_button.h"

#include <QLabel>
#include <QPointer>

#include <memory>

namespace plovix {

QWidget* makeRetryAuthenticationDialog() {
  auto* content = new QLabel(
      QStringLiteral("unable to initialize user\n\nplease check your connection and try again"));
  content->setTextFormat(Qt::PlainText);
  content->setWordWrap(true);
  qel::QelDialog::Options options;
  options.title = QStringLiteral("login");
  options.content = content;
  // The buttons are made before the dialog they close.
  auto holder = std::make_shared<QPointer<QWidget>>();
  // Both buttons share the holder, which is empty until the dialog exists. As a QPointer it turns
  // null again with the dialog, and a late press does nothing.
  auto close = [holder](const QVariant& value) {
    if (*holder)
      if (auto* nav = qel::Navigator::of(*holder)) nav->pop(value);
  };
  // "logout" passes an invalid QVariant, the same as no answer.
  options.actions =
      QList<QWidget*>{qel::QelButton::text(nullptr, qel::QelButton::label(QStringLiteral("logout")),
                                           [close] { close({}); }),
                      qel::QelButton::elevated(qel::QelButton::label(QStringLiteral("retry")),
                                               [close] { close(true); })};
  auto* dialog = new qel::QelDialog(options);
  dialog->setObjectName(QStringLiteral("RetryAuthenticationDialog"));
  *holder = dialog;
  return dialog;
}

QFuture<QVariant> showRetryAuthenticationDialog(QWidget* context) {
  return qel::showQelDialog(context, makeRetryAuthenticationDialog(), true);
}

}  // namespace plovix
