/*
 * Passes messages to the root navigator and the window overlay, as they are at the time of the
 * call. A service built from a ref looks both up in their providers on each use; one built without
 * a ref uses the pointers it was given, which may be null. Snack bars, toasts and loading calls do
 * nothing on null, while a dialog throws.
 */
#include "plovix/core/services/message_service.h"

namespace plovix {

using platform::state::Ref;

const platform::state::StateProvider<std::shared_ptr<RootNavigatorContext>>
    rootNavigatorContextProvider([](const Ref&) {
      return std::shared_ptr<RootNavigatorContext>();
    });

const platform::state::Provider<std::shared_ptr<ToastOverlay>> toastOverlayProvider([](const Ref&) {
  return std::shared_ptr<ToastOverlay>();
});

std::shared_ptr<RootNavigatorContext> MessageService::navigator() const {
  return ref_ ? ref_->read(rootNavigatorContextProvider) : navigator_;
}

std::shared_ptr<ToastOverlay> MessageService::overlay() const {
  return ref_ ? ref_->read(toastOverlayProvider) : overlay_;
}

std::shared_ptr<SnackBarController> MessageService::showText(const QString& text) const {
  return showSnackbar(SnackBar{text, std::nullopt});
}

std::shared_ptr<SnackBarController> MessageService::showSnackbar(const SnackBar& snackBar) const {
  auto context = navigator();
  if (!context) return nullptr;
  return context->showSnackBar(snackBar);
}

void MessageService::showInfoToast(const QString& text) const {
  if (auto o = overlay()) o->showToast(text);
}

void MessageService::showLoading(const QString& text) const {
  if (auto o = overlay()) o->showLoading(text.isEmpty() ? QStringLiteral("loading...") : text);
}

QCoro::Task<void> MessageService::closeShowLoading() const {
  if (auto o = overlay()) o->dismiss();
  co_return;
}

QCoro::Task<QVariant> MessageService::showDialogRaw(DialogBuilder builder) const {
  auto context = navigator();
  // Inside a coroutine the exception is kept in the task, so the caller meets it on awaiting and
  // not at the call itself.
  if (!context) throw NoNavigatorError();
  auto pending = context->showDialog(std::move(builder));
  co_return co_await pending;
}

const platform::state::Provider<MessageService> messageServiceProvider(
    [](const Ref& ref) { return MessageService(ref); }, {QStringLiteral("MessageServiceProvider")});

}  // namespace plovix
