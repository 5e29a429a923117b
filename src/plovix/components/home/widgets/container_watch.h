#pragma once
// Views built before they sit in the window find the provider container
// once they are placed below a provider scope.

#include <QWidget>

#include <functional>

namespace platform::state {
class ProviderContainer;
}

namespace plovix {

// Calls `ready` once, as soon as `widget` sits below a provider scope (at
// once when it does already).
void whenContainerReady(QWidget* widget,
                        std::function<void(platform::state::ProviderContainer&)> ready);

}  // namespace plovix
