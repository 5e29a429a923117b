/*
 * Narrows a chosen locale to one the app has texts for and applies it to the application, the text
 * catalogue, the toolkit's translator and the root widget. followInterfaceLocale() ties this to
 * the language preference, so applyInterfaceLocale() can run repeatedly, and each run has to
 * replace what the one before it installed.
 */
#include "plovix/components/application/interface_locale.h"

#include "platform/state/container.h"
#include "plovix/core/preferences/translate_preferences.h"
#include "qel/l10n/l10n.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

#include <algorithm>
#include <array>

namespace plovix {

QLocale interfaceLocale(const QLocale& chosen) {
  static constexpr std::array supported{QLocale::English,  QLocale::Arabic, QLocale::German,
                                        QLocale::Japanese, QLocale::Thai,   QLocale::Chinese};
  // Only the language is compared, so the region is kept: Arabic for Egypt stays as chosen, while
  // French for France becomes English for the United States.
  if (std::find(supported.begin(), supported.end(), chosen.language()) != supported.end())
    return chosen;
  return QLocale(QLocale::English, QLocale::UnitedStates);
}

namespace {
// The toolkit's own texts (a text field's menu, Select All) in the same
// language, where the system holds their translation; one at a time, held
// by the application.
void useToolkitTexts(const QLocale& locale) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  const QString name = QStringLiteral("plovixToolkitTexts");
  if (auto* old = app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) {
    QCoreApplication::removeTranslator(old);
    delete old;
  }
  // The toolkit's source texts are English and need no translator. The old one is already removed
  // at this point, so a change from German to English leaves none installed.
  if (locale.language() == QLocale::English) return;
  auto* texts = new QTranslator(app);
  texts->setObjectName(name);
  if (texts->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(texts);
  } else {
    delete texts;
  }
}
}  // namespace

void applyInterfaceLocale(QWidget* root, const QLocale& chosen) {
  const QLocale locale = interfaceLocale(chosen);
  const Qt::LayoutDirection direction = locale.textDirection();
  QGuiApplication::setLayoutDirection(direction);
  // The catalogue's texts follow the language too.
  (void)qel::S::load(qel::Locale::fromQLocale(locale));
  // Comes after the catalogue call, because changing translators and setting a widget's locale
  // make Qt send change events, on which widgets may read their texts again.
  useToolkitTexts(locale);
  root->setLocale(locale);
  root->setLayoutDirection(direction);
}

platform::state::ProviderSubscription followInterfaceLocale(
    const platform::state::ProviderContainer& container, QWidget* root) {
  // The subscription may outlive the root widget; the pointer is then null and the callback does
  // nothing.
  QPointer<QWidget> guarded(root);
  return container.listen(
      localePreferencesProvider,
      [guarded](const LocalePreferences& prefs) {
        if (guarded) applyInterfaceLocale(guarded, prefs.selectLocale.locale);
      },
      true);
}

}  // namespace plovix
