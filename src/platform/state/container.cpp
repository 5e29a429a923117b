/*
 * Ties the life of a set of provider elements to one container object and passes its calls on to
 * the ContainerCore, which a nested container links to its parent's core.
 */
#include "platform/state/container.h"

namespace platform::state {

ProviderContainer::ProviderContainer(Options options)
    : core_(std::make_shared<ContainerCore>(nullptr, std::move(options.overrides),
                                            std::move(options.observers), options.clock)) {}

ProviderContainer::ProviderContainer(const ProviderContainer& parent, Options options)
    : core_(std::make_shared<ContainerCore>(parent.core_, std::move(options.overrides),
                                            std::move(options.observers), options.clock)) {}

// Others may share the core, so the elements are disposed here, not when its last owner goes.
ProviderContainer::~ProviderContainer() { core_->disposeAll(); }

void ProviderContainer::invalidate(const ProviderBase& provider) const {
  if (auto element = core_->existingElement(provider)) element->rebuild();
}

void ProviderContainer::drop(const ProviderBase& provider) const {
  if (auto element = core_->existingElement(provider)) element->drop();
}

}  // namespace platform::state
