#pragma once
// A root navigator for tests: it keeps the snack bars it was asked to show
// and builds each dialog, which the test answers through its buttons.

#include "plovix/core/services/message_service.h"

#include <QPointer>
#include <QWidget>

#include <memory>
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

  QCoro::Task<QVariant> showDialog(plovix::DialogBuilder builder) override {
    auto state = std::make_shared<Open>();
    state->widget.reset(builder([state](QVariant answer) {
      state->answer = std::move(answer);
      state->closed = true;
      if (state->resume) state->resume.resume();
    }));
    dialogs.push_back(state);
    if (onDialog) onDialog(*state->widget);
    struct Awaiter {
      std::shared_ptr<Open> state;
      bool await_ready() const noexcept { return state->closed; }
      void await_suspend(std::coroutine_handle<> h) { state->resume = h; }
      QVariant await_resume() const { return state->answer; }
    };
    co_return co_await Awaiter{state};
  }

  struct Open {
    std::unique_ptr<QWidget> widget;
    QVariant answer;
    bool closed = false;
    std::coroutine_handle<> resume;
  };
  std::vector<plovix::SnackBar> snackBars;
  std::vector<std::shared_ptr<Open>> dialogs;
  // Called with every dialog as it opens (to press one of its buttons).
  std::function<void(QWidget&)> onDialog;
};

}  // namespace plovix_test
