#pragma once
// Offered when the signed-in user cannot be read: "retry" closes it with
// true; "logout", a tap outside or any other way of closing gives no value.

#include <QFuture>
#include <QVariant>

class QWidget;

namespace plovix {

// The dialog's body (a kit dialog).
QWidget* makeRetryAuthenticationDialog();
// Shows it over the page of `context`; completes with true for "retry".
QFuture<QVariant> showRetryAuthenticationDialog(QWidget* context);

}  // namespace plovix
