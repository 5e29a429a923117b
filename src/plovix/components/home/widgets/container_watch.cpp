#include "plovix/components/home/widgets/container_watch.h"

#include "platform/state/provider_scope.h"

#include <QEvent>

namespace plovix {

namespace {

class ContainerWatch final : public QObject {
 public:
  ContainerWatch(QWidget* widget, std::function<void(platform::state::ProviderContainer&)> ready)
      : QObject(widget), widget_(widget), ready_(std::move(ready)) {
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
      auto ready = std::move(ready_);
      ready_ = nullptr;
      widget_->removeEventFilter(this);
      deleteLater();
      ready(*c);
    }
  }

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
  new ContainerWatch(widget, std::move(ready));
}

}  // namespace plovix
