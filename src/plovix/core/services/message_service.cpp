#include "plovix/core/services/message_service.h"

namespace plovix {

using platform::state::Ref;

const platform::state::StateProvider<std::shared_ptr<RootNavigatorContext>>
    rootNavigatorContextProvider([](const Ref&) {
      return std::shared_ptr<RootNavigatorContext>();
    });

std::shared_ptr<SnackBarController> MessageService::showText(const QString& text) const {
  return showSnackbar(SnackBar{text, std::nullopt});
}

std::shared_ptr<SnackBarController> MessageService::showSnackbar(const SnackBar& snackBar) const {
  auto context = ref_.read(rootNavigatorContextProvider);
  if (!context) return nullptr;
  return context->showSnackBar(snackBar);
}

QCoro::Task<QVariant> DialogService::showRaw(DialogBuilder builder) const {
  auto context = ref_.read(rootNavigatorContextProvider);
  if (!context) throw NoNavigatorError();
  auto pending = context->showDialog(std::move(builder));
  co_return co_await pending;
}

const platform::state::Provider<MessageService> messageServiceProvider(
    [](const Ref& ref) { return MessageService(ref); }, {QStringLiteral("MessageServiceProvider")});

const platform::state::Provider<DialogService> dialogServiceProvider(
    [](const Ref& ref) { return DialogService(ref); }, {QStringLiteral("DialogServiceProvider")});

const platform::state::Provider<ToastUtils> toastUtilsProvider([](const Ref&) {
  return ToastUtils();
});

void ToastUtils::showInfoToast(const QString& text) const {
  if (overlay_) overlay_->showToast(text);
}

void ToastUtils::showLoading(const QString& text) const {
  if (overlay_) overlay_->showLoading(text.isEmpty() ? QStringLiteral("loading...") : text);
}

QCoro::Task<void> ToastUtils::closeShowLoading() const {
  if (overlay_) overlay_->dismiss();
  co_return;
}

}  // namespace plovix
