#pragma once
// The provider container: created at start with the root overrides and the
// observers, alive until exit. A nested container (a provider scope below
// the root) builds its overridden providers itself and asks its parent for
// every other one.

#include "platform/state/providers.h"

namespace platform::state {

struct ContainerOptions {
  std::vector<Override> overrides;
  std::vector<std::shared_ptr<ProviderObserver>> observers;
  Clock* clock = nullptr;  // the parent's, or the system clock
};

class ProviderContainer {
 public:
  using Options = ContainerOptions;

  explicit ProviderContainer(Options options = {});
  ProviderContainer(const ProviderContainer& parent, Options options);
  ~ProviderContainer();
  ProviderContainer(const ProviderContainer&) = delete;
  ProviderContainer& operator=(const ProviderContainer&) = delete;

  template <class L>
  typename L::Value read(const L& listenable) const {
    return Ref(std::weak_ptr<ElementBase>(), 0, core_).read(listenable);
  }

  // Calls back on every change until the subscription is closed or dropped.
  template <class L>
  [[nodiscard]] ProviderSubscription listen(const L& listenable,
                                            std::function<void(const typename L::Value&)> callback,
                                            bool fireImmediately = false) const {
    auto element = core_->elementFor(listenable.providerBase());
    const int id = detail::subscribe<L>(element, std::move(callback), fireImmediately);
    return ProviderSubscription(element, id);
  }

  template <class T>
  QCoro::Task<T> readFuture(const FutureProvider<T>& provider) const {
    return detail::awaitFuture<T>(core_, &provider, provider.member(), nullptr);
  }

  // Builds the provider anew when it is alive here.
  void invalidate(const ProviderBase& provider) const;
  // Disposes it with all that watched or read it; nothing rebuilds.
  void drop(const ProviderBase& provider) const;
  bool exists(const ProviderBase& provider) const {
    return core_->existingElement(provider) != nullptr;
  }

  Clock& clock() const { return core_->clock(); }
  const std::shared_ptr<ContainerCore>& core() const { return core_; }

 private:
  std::shared_ptr<ContainerCore> core_;
};

}  // namespace platform::state
