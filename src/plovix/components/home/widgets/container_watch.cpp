/*
 * Hands a widget's callback the provider container as soon as one can be found above the widget.
 * If the first lookup fails, a child object filters the widget's events and looks again after a
 * reparent, show or polish. The first hit uses up the callback, then lets the watchers further
 * down try.
 */
#include "plovix/components/home/widgets/container_watch.h"

#include "platform/state/provider_scope.h"

#include <QEvent>

namespace plovix {

namespace {

class ContainerWatch final : public QObject {
 public:
  ContainerWatch(QWidget* widget, std::function<void(platform::state::ProviderContainer&)> ready)
      : QObject(widget), widget_(widget), ready_(std::move(ready)) {
    setObjectName(QString::fromLatin1(kName));
    widget->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    const auto t = e->type();
    if (watched == widget_ &&
        (t == QEvent::ParentChange || t == QEvent::Show || t == QEvent::Polish))
      tryNow();
    return false;
  }

  void tryNow() {
    if (!ready_) return;
    if (auto* c = platform::state::ProviderScope::containerOf(widget_)) {
      // Moved out and cleared before the call, so an event raised inside `ready` finds nothing
      // left to run.
      auto ready = std::move(ready_);
      ready_ = nullptr;
      widget_->removeEventFilter(this);
      deleteLater();
      ready(*c);
      attachBelow(widget_);
    }
  }

  // Views below one that was just placed (hidden tab pages among them) get
  // no event of their own.
  static void attachBelow(QWidget* root) {
    for (QObject* o : root->findChildren<QObject*>(QString::fromLatin1(kName)))
      if (auto* watch = dynamic_cast<ContainerWatch*>(o)) watch->tryNow();
  }

  static constexpr const char* kName = "plovix_container_watch";

 private:
  QWidget* widget_;
  std::function<void(platform::state::ProviderContainer&)> ready_;
};

}  // namespace

void whenContainerReady(QWidget* widget,
                        std::function<void(platform::state::ProviderContainer&)> ready) {
  if (auto* c = platform::state::ProviderScope::containerOf(widget)) {
    ready(*c);
    return;
  }
  // Owned by the widget, so one destroyed before it is placed takes the unused callback with it.
  new ContainerWatch(widget, std::move(ready));
}

}  // namespace plovix
