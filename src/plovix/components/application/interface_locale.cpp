#include "plovix/components/application/interface_locale.h"

#include "platform/state/container.h"
#include "plovix/core/preferences/translate_preferences.h"
#include "qel/l10n/l10n.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>

namespace plovix {

QLocale interfaceLocale(const QLocale& chosen) {
  static constexpr std::array supported{QLocale::English,  QLocale::Arabic, QLocale::German,
                                        QLocale::Japanese, QLocale::Thai,   QLocale::Chinese};
  if (std::find(supported.begin(), supported.end(), chosen.language()) != supported.end())
    return chosen;
  return QLocale(QLocale::English, QLocale::UnitedStates);
}

void applyInterfaceLocale(QWidget* root, const QLocale& chosen) {
  const QLocale locale = interfaceLocale(chosen);
  const Qt::LayoutDirection direction = locale.textDirection();
  QGuiApplication::setLayoutDirection(direction);
  // The catalogue's texts follow the language too.
  (void)qel::S::load(qel::Locale::fromQLocale(locale));
  root->setLocale(locale);
  root->setLayoutDirection(direction);
}

platform::state::ProviderSubscription followInterfaceLocale(
    const platform::state::ProviderContainer& container, QWidget* root) {
  QPointer<QWidget> guarded(root);
  return container.listen(
      localePreferencesProvider,
      [guarded](const LocalePreferences& prefs) {
        if (guarded) applyInterfaceLocale(guarded, prefs.selectLocale.locale);
      },
      true);
}

}  // namespace plovix
