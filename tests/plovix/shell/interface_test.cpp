// The root view in the user's theme and language: the rail's icons in the
// theme's colours, and a right-to-left language mirroring the window.
#include "../../qel/widget_support.h"
#include "platform/prefs/preference_store.h"
#include "platform/state/container.h"
#include "plovix/components/application/interface_locale.h"
#include "plovix/components/desktop/navigation_scaffold.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/translate_preferences.h"
#include "qel/l10n/l10n.h"
#include "qel/l10n/message_layer.h"
#include "qel/theme/theme_scope.h"
#include "qel/theme/velko_theme.h"
#include "shell_fixture.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLayout>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plovix;
using namespace plovix::test;

namespace {

// The language menu offers no right-to-left language; the system's may be one.
class SettableLocale : public LocalePreferencesNotifier {
 public:
  using LocalePreferencesNotifier::LocalePreferencesNotifier;
  using LocalePreferencesNotifier::setState;
};

// Tests share the application: its direction goes back to left to right.
struct DirectionReset {
  // A destructor does this so that the reset also happens when a test ends early.
  ~DirectionReset() {
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    qel::resetLocalisationForTesting();
  }
};

}  // namespace

TEST(DesktopRail, IconsAreDrawnInTheThemeOfTheRootView) {
  ShellFixture f;
  f.startReady(true);
  // The icon must belong to a destination that is not checked, so that it is measured in the
  // rail's ordinary colours.
  QAbstractButton* search = f.shell->scaffold()->destinations()[1];
  ASSERT_FALSE(search->isChecked());
  const auto& themes = predefinedThemeData();
  for (const bool dark : {true, false}) {
    // The theme is set on the root view alone, after the rail has been built, so the icon has to
    // pick up the new colours by itself. Entry 1 is a dark theme and entry 0 a light one.
    qel::setTheme(f.shell.get(), qel::VelkoTheme(themes[dark ? 1 : 0], 0, true, {}, {}).themeData);
    // Ink and background are compared with each other and not with exact colours: a gap of more
    // than 100 has to lie on the right side, lighter than the rail in the dark theme and darker in
    // the light one.
    const auto ink = qel::test::inkOf(f.shell.get(), search);
    if (dark)
      EXPECT_GT(ink.ink, ink.background + 100) << "icon dark on the dark rail";
    else
      EXPECT_LT(ink.ink, ink.background - 100) << "icon light on the light rail";
  }
}

// The direction comes from the locale that is shown, not from the one chosen. Hebrew is written
// right to left, but it falls back to English and so stays left to right.
TEST(InterfaceLocale, DirectionOfTheChosenLanguage) {
  const struct {
    QLocale chosen;
    Qt::LayoutDirection direction;
    QLocale::Language shownIn;
  } cases[] = {
      {QLocale(QLocale::Arabic, QLocale::Egypt), Qt::RightToLeft, QLocale::Arabic},
      {QLocale(QLocale::English, QLocale::UnitedStates), Qt::LeftToRight, QLocale::English},
      {QLocale(QLocale::German, QLocale::Germany), Qt::LeftToRight, QLocale::German},
      // A language the app has no texts for is shown in English.
      {QLocale(QLocale::Hebrew, QLocale::Israel), Qt::LeftToRight, QLocale::English},
  };
  for (const auto& c : cases) {
    const QLocale shown = interfaceLocale(c.chosen);
    EXPECT_EQ(shown.language(), c.shownIn) << c.chosen.name().toStdString();
    EXPECT_EQ(shown.textDirection(), c.direction) << c.chosen.name().toStdString();
  }
}

TEST(InterfaceLocale, ALanguageChangeMirrorsTheWindow) {
  // Declared first and so destroyed last, when the shell and the subscription are already gone.
  DirectionReset reset;
  QTemporaryDir dir;
  auto store = std::make_shared<platform::PreferenceStore>(dir.filePath("prefs.json"));
  platform::state::ProviderContainer container(platform::state::ContainerOptions{
      {sharedPreferencesProvider.overrideWithValue(store),
       localePreferencesProvider.overrideWith([](const platform::state::Ref& ref) {
         // The notifier still watches the stored preferences as usual; the subclass merely makes
         // setState() public. Creating it here is what makes the static_cast below valid.
         return std::make_shared<SettableLocale>(ref.watch(*preferencesProvider(QString())));
       })},
      {},
  });
  ShellFixture f;
  f.startReady(true);
  // Declared after the container and the shell, so it is destroyed before both.
  auto subscription = followInterfaceLocale(container, f.shell.get());
  auto* notifier =
      static_cast<SettableLocale*>(container.read(localePreferencesProvider.notifier()).get());
  QWidget* rail = f.shell->scaffold()->rail();
  const auto settle = [&] {
    // The scaffold's layout is activated explicitly, so the rail's geometry is up to date when it
    // is checked.
    f.shell->scaffold()->layout()->activate();
    f.settle();
  };

  notifier->setState({{QLocale(QLocale::Arabic, QLocale::Egypt), QString::fromUtf8("العربية")}});
  settle();
  EXPECT_EQ(f.shell->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(f.shell->locale().language(), QLocale::Arabic);
  EXPECT_EQ(f.top()->layoutDirection(), Qt::RightToLeft) << "the page follows the root";
  // The catalogue's texts come in the chosen language, and back.
  const QString englishCancel = QStringLiteral("Cancel");
  EXPECT_NE(qel::S::current().cancel(), englishCancel);
  // The default locale is shortened before the comparison, so the region Egypt plays no part.
  EXPECT_EQ(qel::intl::shortLocale(qel::intl::defaultLocale()), QStringLiteral("ar"));
  // So do the toolkit's own, as a text's menu shows them.
  const QString englishSelectAll = QStringLiteral("Select All");
  // translate() returns the source text when no translation is found, so a different text shows
  // that one for the toolkit is installed.
  EXPECT_NE(QCoreApplication::translate("QWidgetTextControl", "Select All"), englishSelectAll);
  // The rail stands at the right edge.
  EXPECT_EQ(rail->geometry().right(), f.shell->width() - 1);
  saveRender(f.shell.get(), QStringLiteral("rail_arabic.png"));

  // Back by the notifier's own call, which takes a country code: "US" stands for English. Each
  // thing the first change mirrored or translated must now be undone, not just the direction.
  notifier->setLocaleLanguage(QStringLiteral("US"));
  settle();
  EXPECT_EQ(f.shell->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(rail->x(), 0);
  EXPECT_EQ(qel::S::current().cancel(), englishCancel);
  EXPECT_EQ(QCoreApplication::translate("QWidgetTextControl", "Select All"), englishSelectAll);
}
