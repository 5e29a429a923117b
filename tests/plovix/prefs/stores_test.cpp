/*
 * Tests the preference stores from both ends: values put straight into the store are read back
 * through providers or the read() functions, and values set through notifiers are looked up in the
 * store by key. What a test writes before make() exercises the reading side, while notifiers taken
 * from the container exercise the state and the writes. The later tests cover the rules on top of
 * plain storage: keys per user, ids of custom themes, and the fallbacks for languages.
 */
#include "plovix/core/preferences/display_preferences.h"
#include "plovix/core/preferences/general_preferences.h"
#include "plovix/core/preferences/media_preferences.h"
#include "plovix/core/preferences/theme_preferences.h"
#include "plovix/core/preferences/translate_preferences.h"
#include "prefs_fixture.h"

namespace {

using namespace plovix;
using plovix_test::PrefsFixture;
using Stores = PrefsFixture;

// Only the name varies, so a theme can be recognised by it after a round trip through JSON.
qel::VelkoThemeData theme(const QString& name) {
  return qel::VelkoThemeData(name, {0xFF101010}, 0xFF202020, 0xFF303030, 0x20404040, 0, 0);
}

TEST_F(Stores, AnEmptyStoreGivesTheDefaults) {
  auto& c = make();
  EXPECT_EQ(c.read(generalPreferencesProvider), GeneralPreferences{});
  const auto general = c.read(generalPreferencesProvider);
  EXPECT_TRUE(general.performanceMode);
  EXPECT_TRUE(general.hideHomeAppBar);
  // False by default, which among the behaviours 0 to 3 tried further down is the result of 2
  // alone.
  EXPECT_FALSE(general.keepLastHomeTimelinePosition());
  EXPECT_FALSE(general.keepLastFollowingTimelinePosition());
  const auto display = c.read(displayPreferencesProvider);
  EXPECT_TRUE(display.compactMode);
  EXPECT_EQ(display.fontSizeDelta(), 0.0);
  const auto media = c.read(mediaPreferencesProvider);
  EXPECT_EQ(media.autoplayGifs, 1);
  EXPECT_EQ(media.autoplayVideos, 2);
  EXPECT_TRUE(media.hidePossiblySensitive);
  EXPECT_TRUE(c.read(layoutPreferencesProvider).mediaTiled);
  EXPECT_EQ(c.read(themePreferencesProvider), ThemePreferences{});
  EXPECT_EQ(c.read(translatePreferencesProvider).translateLanguage, "en");
  EXPECT_EQ(c.read(localePreferencesProvider).selectLocale.name, "System");
  EXPECT_TRUE(store->keys().isEmpty()) << "reading writes nothing";
}

TEST_F(Stores, WithoutTheStoreSetUpEveryStoreFails) {
  // No overrides here, unlike in make(), so the error of the unset store provider has to come
  // through the providers that build on it.
  platform::state::ProviderContainer bare;
  EXPECT_THROW(bare.read(generalPreferencesProvider), UnimplementedError);
  EXPECT_THROW(bare.read(*preferencesProvider(QString("42"))), UnimplementedError);
}

TEST_F(Stores, StoredValuesAndTheirDerivedValues) {
  struct Case {
    qint64 behavior;
    bool keep;
  };
  // Of these four values 2 alone turns keeping off; 3 counts as keeping, like 0 and 1.
  for (auto [behavior, keep] : {Case{0, true}, Case{1, true}, Case{2, false}, Case{3, true}}) {
    store->setInt("homeTimelinePositionBehavior", behavior);
    store->setInt("followingTimelinePositionBehavior", behavior);
    const auto g = GeneralPreferences::read(platform::Preferences(store));
    EXPECT_EQ(g.keepLastHomeTimelinePosition(), keep) << behavior;
    EXPECT_EQ(g.keepLastFollowingTimelinePosition(), keep) << behavior;
  }
  struct Delta {
    qint64 id;
    double delta;
  };
  // The delta is twice the id from -2 to 2, so -2 gives -4. The ids just outside, -3 and 3, give 0
  // and are not clamped to the nearest step.
  for (auto [id, delta] : {Delta{-3, 0}, Delta{-2, -4}, Delta{-1, -2}, Delta{0, 0}, Delta{1, 2},
                           Delta{2, 4}, Delta{3, 0}}) {
    DisplayPreferences d;
    d.fontSizeDeltaId = id;
    EXPECT_EQ(d.fontSizeDelta(), delta) << id;
  }
  // The field and its key differ.
  store->setBool("hideHomeTabBar", false);
  store->setBool("showAbsoluteTime", true);
  store->setString("displayFontFamily", "Noto Serif");
  auto& c = make();
  EXPECT_FALSE(c.read(generalPreferencesProvider).hideHomeAppBar);
  EXPECT_TRUE(c.read(displayPreferencesProvider).absoluteTweetTime);
  EXPECT_EQ(c.read(displayPreferencesProvider).displayFont, "Noto Serif");
}

TEST_F(Stores, SettersChangeTheStateThenWriteTheirKey) {
  auto& c = make();
  c.read(mediaPreferencesProvider.notifier())->setCropImage(true);
  EXPECT_TRUE(c.read(mediaPreferencesProvider).cropImage);
  c.read(mediaPreferencesProvider.notifier())->setHidePossiblySensitive(false);
  c.read(mediaPreferencesProvider.notifier())->setStartVideoPlaybackMuted(true);
  c.read(layoutPreferencesProvider.notifier())->setMediaTiled(false);
  c.read(displayPreferencesProvider.notifier())->setFontSizeDeltaId(-2);
  auto general = c.read(generalPreferencesProvider.notifier());
  general->setPerformanceMode(false);
  general->setTimeLinePerformanceMode(false);
  general->setListCopyMode(false);
  general->setDisabledVibration(true);

  // The keys are checked in the store itself, since the state alone would look right even if a
  // setter wrote nothing.
  EXPECT_EQ(store->getBool("cropImage"), true);
  EXPECT_EQ(store->getBool("hidePossiblySensitive"), false);
  EXPECT_EQ(store->getBool("startVideoPlaybackMuted"), true);
  EXPECT_EQ(store->getBool("mediaTiled"), false);
  EXPECT_EQ(store->getInt("fontSizeDeltaId"), -2);
  EXPECT_EQ(store->getBool("performanceMode"), false);
  EXPECT_EQ(store->getBool("timeLinePerformanceMode"), false);
  EXPECT_EQ(store->getBool("listCopyMode"), false);
  EXPECT_EQ(store->getBool("disabledVibration"), true);

  // A store read afresh from the file sees the writes.
  auto reopened = std::make_shared<platform::PreferenceStore>(store->filePath());
  EXPECT_TRUE(MediaPreferences::read(platform::Preferences(reopened)).cropImage);
  EXPECT_EQ(DisplayPreferences::read(platform::Preferences(reopened)).fontSizeDelta(), -4.0);
}

// The build number comes in as optional text and is stored as an integer if it parses as one.
TEST_F(Stores, LastShownVersionTakesOnlyADecimalBuildNumber) {
  platform::Preferences prefs(store);
  GeneralPreferencesNotifier decimal(prefs, QString("2024041801"));
  decimal.updateLastShownVersion();
  EXPECT_EQ(decimal.state().lastShownVersion, 2024041801);
  EXPECT_EQ(store->getInt("lastShownVersion"), 2024041801);

  // Drops the number written above; otherwise the key would still be there and the contains check
  // below would fail.
  store->clear();
  // A dotted version and no build number at all end alike: the state stays 0 and no key is
  // written.
  for (auto build : {std::optional<QString>("1.3.6"), std::optional<QString>()}) {
    GeneralPreferencesNotifier other(prefs, build);
    other.updateLastShownVersion();
    EXPECT_EQ(other.state().lastShownVersion, 0);
    EXPECT_FALSE(store->contains("lastShownVersion"));
  }
}

TEST_F(Stores, AWronglyTypedValueFallsBackToItsDefaultWithAWarning) {
  store->setString("performanceMode", "yes");
  store->setBool("lastShownVersion", true);
  store->setBool("listCopyMode", false);
  store->setInt("customThemes", 3);
  auto& c = make();
  const auto general = c.read(generalPreferencesProvider);
  EXPECT_TRUE(general.performanceMode);
  EXPECT_EQ(general.lastShownVersion, 0);
  EXPECT_FALSE(general.listCopyMode) << "the well-typed setting next to it still reads";
  EXPECT_TRUE(c.read(themePreferencesProvider).customThemes.isEmpty());
  int warnings = 0;
  for (const auto& r : records)
    if (r.level == platform::LogLevel::warning && r.loggerName == "Preferences") ++warnings;
  // One for each wrong value: performanceMode, lastShownVersion and customThemes. listCopyMode has
  // the right type and adds none.
  EXPECT_EQ(warnings, 3);
}

TEST_F(Stores, ThemeKeysArePerUser) {
  platform::Preferences user(store, QString("42"));
  EXPECT_EQ(user.buildKey("lightThemeId"), "42.lightThemeId");
  // An empty user id counts as no user, so the key gets no leading dot.
  EXPECT_EQ(platform::Preferences(store, QString()).buildKey("lightThemeId"), "lightThemeId");
  EXPECT_EQ(platform::Preferences(store).buildKey("lightThemeId"), "lightThemeId");

  // Set before make(), which passes the login on; the id 42 then becomes the prefix of the theme
  // keys.
  login = {"ct0=a; auth_token=b", "Someone", "42"};
  auto& c = make();
  c.read(themePreferencesProvider.notifier())->setThemeId(2, std::nullopt);
  EXPECT_EQ(store->getInt("42.lightThemeId"), 2);
  EXPECT_FALSE(store->contains("42.darkThemeId")) << "only the given id is written";
  EXPECT_FALSE(store->contains("lightThemeId"));

  // Signing out switches the store to the plain keys.
  auto watch = c.listen(themePreferencesProvider, [](const ThemePreferences&) {});
  c.read(authPreferencesProvider.notifier())->clearAuth();
  // 0 is the default, as nothing has been written under the plain key yet; the 2 stays behind
  // under user 42.
  EXPECT_EQ(c.read(themePreferencesProvider).lightThemeId, 0);
  c.read(themePreferencesProvider.notifier())->setThemeId(1, 1);
  EXPECT_EQ(store->getInt("lightThemeId"), 1);
  EXPECT_EQ(store->getInt("42.lightThemeId"), 2);
}

TEST_F(Stores, CustomThemesAreAddedReplacedAndSelected) {
  auto& c = make();
  auto themes = c.read(themePreferencesProvider.notifier());
  // Without an id the theme is appended; with both flags off neither selection is touched.
  themes->addCustomTheme(theme("one"), std::nullopt, false, false);
  themes->addCustomTheme(theme("two"), std::nullopt, false, false);
  EXPECT_FALSE(store->contains("lightThemeId"));

  themes->addCustomTheme(theme("three"), std::nullopt, true, true);
  // Custom ids start at 10, so the third theme, at index 2, gets 10 + 2 = 12.
  EXPECT_EQ(c.read(themePreferencesProvider).lightThemeId, 12);
  EXPECT_EQ(store->getInt("lightThemeId"), 12);
  EXPECT_EQ(store->getInt("darkThemeId"), 12);
  EXPECT_EQ(store->getStringList("customThemes")->size(), 3);

  // Id 11 means index 1, so "two" is replaced in place and the list keeps its length. The first
  // flag selects for dark, the second for light: dark moves to 11 and light stays 12.
  themes->addCustomTheme(theme("two again"), 11, true, false);
  const auto state = c.read(themePreferencesProvider);
  EXPECT_EQ(state.darkThemeId, 11);
  EXPECT_EQ(state.lightThemeId, 12);
  EXPECT_EQ(qel::VelkoThemeData::fromJson(state.customThemes[1].toStdString()).name(), "two again");

  // Id 15 would be index 5 in a list of three. The call is refused as a whole: it logs, and
  // neither the list nor the selected ids change although both flags are set.
  themes->addCustomTheme(theme("nowhere"), 15, true, true);
  EXPECT_TRUE(logged("unable to add custom theme"));
  EXPECT_EQ(c.read(themePreferencesProvider), state);
  EXPECT_EQ(store->getStringList("customThemes")->size(), 3);
}

TEST_F(Stores, TranslationTargetFollowsTheInterfaceOnlyWhenCleared) {
  // The default is a language of the table: English.
  TranslatePreferences absent;
  EXPECT_EQ(absent.activeTranslateLanguage(QLocale(QLocale::German)), "en");
  TranslatePreferences cleared{QString()};
  // With the setting cleared the locale decides, so German gives "de". Hebrew ends at the fallback
  // "en".
  EXPECT_EQ(cleared.activeTranslateLanguage(QLocale(QLocale::German)), "de");
  EXPECT_EQ(cleared.activeTranslateLanguage(QLocale(QLocale::Hebrew)), "en");
  // "US", the old default, stands for English when stored.
  TranslatePreferences old{QStringLiteral("US")};
  EXPECT_EQ(old.activeTranslateLanguage(QLocale(QLocale::German)), "en");

  auto& c = make();
  c.read(translatePreferencesProvider.notifier())->setTranslateLanguage("ja");
  EXPECT_EQ(store->getString("translateLanguage"), "ja");
  EXPECT_EQ(c.read(translatePreferencesProvider).activeTranslateLanguage(QLocale::c()), "ja");
}

TEST_F(Stores, InterfaceLanguageByCountryCode) {
  auto& c = make();
  auto locale = c.read(localePreferencesProvider.notifier());
  struct Case {
    const char* code;
    const char* name;
  };
  // A code with no match shows as System, yet it is stored as given, so "FR" stays in the store.
  for (auto [code, name] :
       {Case{"JP", "日本語"}, Case{"FR", "System"}, Case{"", "System"}, Case{"CN", "中文"}}) {
    locale->setLocaleLanguage(code);
    EXPECT_EQ(c.read(localePreferencesProvider).selectLocale.name, QString::fromUtf8(name));
    EXPECT_EQ(store->getString("localeLanguage"), QString(code));
  }
  struct ByLocale {
    QLocale locale;
    const char* name;
  };
  // Language and country must both match: en_GB shares its language with en_US but still gives
  // System.
  for (const auto& [l, name] :
       {ByLocale{QLocale("de_AT"), "System"}, ByLocale{QLocale("en_GB"), "System"},
        ByLocale{QLocale("en_US"), "English"}, ByLocale{QLocale("zh_CN"), "中文"}}) {
    EXPECT_EQ(localeFromLocale(l).name, QString::fromUtf8(name)) << l.name().toStdString();
  }
  EXPECT_EQ(kSupportedLocale().size(), 5u);
}

}  // namespace
