#pragma once
// A root navigator for tests: it keeps the snack bars it was asked to show
// and builds each dialog, which the test answers through its buttons.

#include "plovix/core/services/message_service.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace plovix_test {

class FakeNavigator : public plovix::RootNavigatorContext {
 public:
  struct Controller : plovix::SnackBarController {
    void close() override { closed = true; }
    bool closed = false;
  };

  std::shared_ptr<plovix::SnackBarController> showSnackBar(
      const plovix::SnackBar& snackBar) override {
    snackBars.push_back(snackBar);
    return std::make_shared<Controller>();
  }

  // A dialog the navigator owns. Its answer callback holds it weakly: the
  // dialog's own buttons keep that callback, and a strong hold would keep
  // the dialog alive through itself.
  struct Open {
    std::unique_ptr<QWidget> widget;
    QVariant answer;
    bool closed = false;
    std::coroutine_handle<> resume;

    // Ends the dialog with this answer (invalid: dismissed); the first
    // answer wins.
    void close(QVariant value) {
      if (closed) return;
      answer = std::move(value);
      closed = true;
      if (auto waiting = std::exchange(resume, {})) waiting.resume();
    }
  };

  QCoro::Task<QVariant> showDialog(plovix::DialogBuilder builder) override {
    auto state = std::make_shared<Open>();
    dialogs.push_back(state);
    state->widget.reset(builder([weak = std::weak_ptr<Open>(state)](QVariant answer) {
      if (auto open = weak.lock()) open->close(std::move(answer));
    }));
    if (onDialog) onDialog(*state->widget);
    // A plain pointer: g++ 12 may destroy a co_await operand's members twice.
    struct Awaiter {
      Open* open;
      bool await_ready() const noexcept { return open->closed; }
      void await_suspend(std::coroutine_handle<> h) { open->resume = h; }
      QVariant await_resume() const { return open->answer; }
    };
    co_return co_await Awaiter{state.get()};
  }

  std::vector<plovix::SnackBar> snackBars;
  std::vector<std::shared_ptr<Open>> dialogs;
  // Called with every dialog as it opens (to press one of its buttons).
  std::function<void(QWidget&)> onDialog;
};

}  // namespace plovix_test
