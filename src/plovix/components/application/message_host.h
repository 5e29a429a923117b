#pragma once
// The messages of the app window: one snack bar at the bottom at a time, one
// toast a little above it (so a toast never hides the snack bar that
// explains it), and a "loading..." veil over everything.

#include "platform/async/lifetime.h"
#include "plovix/core/services/message_service.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

class QLabel;
class QPushButton;

namespace platform {
class Clock;
}

namespace plovix {

class MessageHost : public QObject {
  Q_OBJECT
 public:
  MessageHost(QWidget* window, platform::Clock& clock);

  // Replaces the current message; an action shows as a button beside the
  // text, and pressing it runs the action and closes the message.
  void showMessage(const QString& text,
                   std::chrono::milliseconds duration = std::chrono::seconds(4),
                   std::optional<SnackBarAction> action = std::nullopt);
  void hideMessage();
  // Replaces the current toast; it leaves the snack bar as it is.
  void showToast(const QString& text,
                 std::chrono::milliseconds duration = std::chrono::milliseconds(2500));
  void hideToast();
  void showLoading(const QString& text = {});
  void closeLoading();
  // A dialog opened while loading is shown lies above the veil: the veil
  // gives way until the last such dialog closes.
  void dialogOpened();
  void dialogClosed();

  QString currentMessage() const;
  QString currentToast() const;
  // The label of the current message's action; empty when it has none.
  QString currentAction() const;
  // Presses the current message's action, as a click does.
  void triggerAction();
  bool loadingShown() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void place();

  QWidget* window_;
  platform::Clock& clock_;
  QLabel* message_;
  QLabel* toast_;
  QLabel* loading_;
  QPushButton* action_;
  std::function<void()> onAction_;
  bool loadingWanted_ = false;
  int openDialogs_ = 0;
  platform::Lifetime lifetime_;
  platform::Lifetime toastLifetime_;
};

// Toasts and the loading overlay on a message host; dropped while there is
// none (before the root view is built, or after it is gone).
class MessageHostOverlay final : public ToastOverlay {
 public:
  explicit MessageHostOverlay(MessageHost* host = nullptr) : host_(host) {}
  void setHost(MessageHost* host) { host_ = host; }
  void showToast(const QString& text) override;
  void showLoading(const QString& text) override;
  void dismiss() override;

 private:
  QPointer<MessageHost> host_;
};

}  // namespace plovix
