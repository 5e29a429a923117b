#pragma once
// co_await platform::nextTurn(): the coroutine goes on from the application's
// event loop once the events already posted to it are handled (a layout
// asked for, say), whatever is gone by then: it checks its own ticket. For
// coroutines of the application's thread, where it resumes them. Without an
// application it goes straight on.

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>

namespace platform {

struct NextTurn {
  [[nodiscard]] bool await_ready() const noexcept { return !QCoreApplication::instance(); }
  bool await_suspend(std::coroutine_handle<> waiting) const {
    QCoreApplication* app = QCoreApplication::instance();
    // Nothing posted (the application just went): it goes straight on.
    return app && QMetaObject::invokeMethod(
                      app, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
  }
  void await_resume() const noexcept {}
};

inline NextTurn nextTurn() { return {}; }

}  // namespace platform
