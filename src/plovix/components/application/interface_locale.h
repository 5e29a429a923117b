#pragma once
// The interface follows the language the user chose: the root view takes its
// locale and reading direction (right to left for Arabic), and so does the
// application, for the windows and widgets made outside the root view.

#include <QLocale>

class QWidget;
namespace platform::state {
class ProviderContainer;
class ProviderSubscription;
}  // namespace platform::state

namespace plovix {

// The locale the interface is shown in: the chosen one when the app has its
// texts, else English.
QLocale interfaceLocale(const QLocale& chosen);
void applyInterfaceLocale(QWidget* root, const QLocale& chosen);
// Applies the chosen language now and whenever the choice changes, until the
// subscription ends.
[[nodiscard]] platform::state::ProviderSubscription followInterfaceLocale(
    const platform::state::ProviderContainer& container, QWidget* root);

}  // namespace plovix
