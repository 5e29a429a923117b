#pragma once
// The one way the app tells the user something: snack bars (with an action)
// and dialogs on the root navigator, toasts and the blocking loading overlay
// on the window's overlay. It also serves code without a view of its own.
// The app shell publishes its root navigator once the root view is built;
// before that snack bars are dropped and dialogs fail.

#include "platform/state/providers.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QWidget;

namespace plovix {

struct SnackBarAction {
  QString label;
  std::function<void()> onPressed;
};

struct SnackBar {
  QString text;
  std::optional<SnackBarAction> action;
};

class SnackBarController {
 public:
  virtual ~SnackBarController() = default;
  virtual void close() = 0;
};

// Builds a dialog's view; the view calls `close` with its answer (an invalid
// QVariant for none).
using DialogBuilder = std::function<QWidget*(std::function<void(QVariant)> close)>;

// What the root navigator offers.
class RootNavigatorContext {
 public:
  virtual ~RootNavigatorContext() = default;
  // Null when there is no snack-bar host.
  virtual std::shared_ptr<SnackBarController> showSnackBar(const SnackBar& snackBar) = 0;
  // Completes with the dialog's answer; invalid when dismissed without one.
  virtual QCoro::Task<QVariant> showDialog(DialogBuilder builder) = 0;
};

// Null until the root view is built.
extern const platform::state::StateProvider<std::shared_ptr<RootNavigatorContext>>
    rootNavigatorContextProvider;

class NoNavigatorError : public std::logic_error {
 public:
  NoNavigatorError() : std::logic_error("no root navigator to show a dialog on") {}
};

// Toasts and the blocking loading overlay, on the window's one overlay.
class ToastOverlay {
 public:
  virtual ~ToastOverlay() = default;
  virtual void showToast(const QString& text) = 0;
  virtual void showLoading(const QString& text) = 0;
  virtual void dismiss() = 0;
};

// The window's overlay; the composition root gives it. Without one toasts
// and the loading overlay are dropped.
extern const platform::state::Provider<std::shared_ptr<ToastOverlay>> toastOverlayProvider;

class MessageService {
 public:
  // The container's service: finds the root navigator and the overlay at
  // each call, so it works before and after the root view is built.
  explicit MessageService(platform::state::Ref ref) : ref_(std::move(ref)) {}
  // Shows nothing: every message is dropped, every dialog fails.
  MessageService() = default;
  // A service on a given navigator and overlay (either may be null), for
  // views shown without a provider container.
  MessageService(std::shared_ptr<RootNavigatorContext> navigator,
                 std::shared_ptr<ToastOverlay> overlay)
      : navigator_(std::move(navigator)), overlay_(std::move(overlay)) {}

  // Snack bars: null when there is no root navigator yet.
  std::shared_ptr<SnackBarController> showText(const QString& text) const;
  std::shared_ptr<SnackBarController> showSnackbar(const SnackBar& snackBar) const;

  // A short toast over the whole window.
  void showInfoToast(const QString& text) const;
  // The loading overlay, with "loading..." when the text is empty; a second
  // call replaces the text.
  void showLoading(const QString& text) const;
  // Asks the overlay to close the loading overlay and completes right after.
  QCoro::Task<void> closeShowLoading() const;

  // Dialogs: complete with the dialog's answer, invalid (or none) when it is
  // dismissed without one. Throw NoNavigatorError before the root view is
  // built.
  QCoro::Task<QVariant> showDialogRaw(DialogBuilder builder) const;
  template <class T>
  QCoro::Task<std::optional<T>> showDialog(DialogBuilder builder) const {
    auto pending = showDialogRaw(std::move(builder));
    const QVariant answer = co_await pending;
    if (!answer.isValid() || !answer.canConvert<T>()) co_return std::nullopt;
    co_return answer.value<T>();
  }

 private:
  std::shared_ptr<RootNavigatorContext> navigator() const;
  std::shared_ptr<ToastOverlay> overlay() const;

  std::optional<platform::state::Ref> ref_;
  std::shared_ptr<RootNavigatorContext> navigator_;
  std::shared_ptr<ToastOverlay> overlay_;
};

extern const platform::state::Provider<MessageService> messageServiceProvider;

}  // namespace plovix
