#pragma once
// Snack bars and dialogs of the session services, shown by the app shell:
// messages through its overlay, dialogs on the page being shown.

#include "plovix/core/services/message_service.h"

#include <QPointer>

namespace plovix {

class AppShell;

class ShellNavigatorContext final : public RootNavigatorContext {
 public:
  explicit ShellNavigatorContext(AppShell* shell) : shell_(shell) {}
  std::shared_ptr<SnackBarController> showSnackBar(const SnackBar& snackBar) override;
  QCoro::Task<QVariant> showDialog(DialogBuilder builder) override;

 private:
  QPointer<AppShell> shell_;
};

}  // namespace plovix
