#pragma once
// co_await platform::nextTurn(): the coroutine goes on from the application's
// event loop once the events already posted to it are handled (a layout
// asked for, say). Without an application it goes straight on.

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>

namespace platform {

struct NextTurn {
  [[nodiscard]] bool await_ready() const noexcept { return !QCoreApplication::instance(); }
  void await_suspend(std::coroutine_handle<> waiting) const {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
  }
  void await_resume() const noexcept {}
};

inline NextTurn nextTurn() { return {}; }

}  // namespace platform
