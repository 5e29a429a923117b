/*
 * Turns service requests into actions of the app shell. A snack bar becomes the shell's current
 * message for four seconds and yields a controller that can hide it; a dialog opens on the current
 * branch's navigator, and the caller awaits its answer. Without a shell, a snack bar gives a null
 * controller, while a dialog throws before anything is built.
 */
#include "plovix/components/application/shell_navigator_context.h"

#include "plovix/components/application/app_shell.h"
#include "plovix/components/application/message_host.h"
#include "qel/router/router.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/popup_route.h"

#include <QCoroFuture>

namespace plovix {

namespace {
class MessageController final : public SnackBarController {
 public:
  explicit MessageController(MessageHost* host) : host_(host) {}
  void close() override {
    if (host_) host_->hideMessage();
  }

 private:
  QPointer<MessageHost> host_;
};
}  // namespace

std::shared_ptr<SnackBarController> ShellNavigatorContext::showSnackBar(const SnackBar& snackBar) {
  if (!shell_) return nullptr;
  shell_->messages().showMessage(snackBar.text, std::chrono::seconds(4), snackBar.action);
  return std::make_shared<MessageController>(&shell_->messages());
}

QCoro::Task<QVariant> ShellNavigatorContext::showDialog(DialogBuilder builder) {
  if (!shell_) throw NoNavigatorError();
  qel::router::Router& router = shell_->router();
  QWidget* context = router.navigatorOf(router.currentBranch());
  if (!context) throw NoNavigatorError();
  // The dialog closes itself through the navigator it is shown on.
  auto dialog = std::make_shared<QPointer<QWidget>>();
  *dialog = builder([dialog](const QVariant& answer) {
    // The callback is made before the dialog exists, hence the shared pointer; it turns null with
    // the dialog, and a late answer is dropped.
    if (*dialog)
      if (auto* nav = qel::Navigator::of(*dialog)) nav->pop(answer);
  });
  // Above a "loading..." veil the dialog would take no input.
  shell_->messages().dialogOpened();
  QFuture<QVariant> closed = qel::showQelDialog(context, *dialog, true);
  const QVariant answer = co_await closed;
  // The shell may have gone while the dialog was open, so it is tested again.
  if (shell_) shell_->messages().dialogClosed();
  co_return answer;
}

}  // namespace plovix
