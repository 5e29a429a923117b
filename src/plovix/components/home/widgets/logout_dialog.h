#pragma once
// The sign-out question: "cancel" closes it with no answer, "logout" with
// true.

#include "qel/widgets/dialog.h"

#include <QVariant>

#include <functional>

namespace qel {
class QelButton;
}

namespace plovix {

class LogoutDialog : public qel::QelDialog {
  Q_OBJECT
 public:
  explicit LogoutDialog(std::function<void(QVariant)> close, QWidget* parent = nullptr);
  qel::QelButton* cancelButton() const { return cancel_; }
  qel::QelButton* logoutButton() const { return logout_; }

 private:
  LogoutDialog(std::function<void(QVariant)> close, qel::QelButton* cancel, qel::QelButton* logout,
               QWidget* parent);
  qel::QelButton* cancel_;
  qel::QelButton* logout_;
};

}  // namespace plovix
