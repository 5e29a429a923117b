/*
 * Follows a theme from the stored id to the one on show: the light and dark providers turn their
 * ids into themes, and velkoThemeProvider takes one of the two by the platform's brightness. Ids
 * from 0 pick predefined themes, ids from 10 custom ones, and -1 and -2 ask for the system's
 * colours. Tests that expect a running container to rebuild its themes listen to the providers
 * first.
 */
#include "platform/async/run_task.h"
#include "plovix/core/preferences/display_preferences.h"
#include "plovix/core/preferences/theme_preferences.h"
#include "prefs_fixture.h"

namespace {

using namespace plovix;
using plovix_test::PrefsFixture;
using Themes = PrefsFixture;

class FakePalette : public qel::CorePalette {
 public:
  qel::DynamicColorScheme scheme(qel::Brightness b) const override {
    return b == qel::Brightness::light
               ? qel::DynamicColorScheme{0xFFF8F8FF, 0xFF3050A0, 0xFF5060B0}
               : qel::DynamicColorScheme{0xFF101020, 0xFFA0B0F0, 0xFFB0C0F0};
  }
  qel::Argb neutralTone(int tone) const override {
    // Scales a tone of 0 to 100 to a grey channel, rounding down: 50 gives 12750 / 100 = 127, or
    // 0x7F.
    const auto v = static_cast<qel::Argb>(tone * 255 / 100);
    return 0xFF000000u | (v << 16) | (v << 8) | v;
  }
};

QString themeText(const QString& name) {
  return QString::fromUtf8(
      qel::VelkoThemeData(name, {0xFF101010}, 0xFF202020, 0xFF303030, 0x20404040, 0, 0).toJson());
}

QString lightName(const platform::state::ProviderContainer& c) {
  return c.read(lightThemeProvider).name;
}
QString darkName(const platform::state::ProviderContainer& c) {
  return c.read(darkThemeProvider).name;
}

TEST_F(Themes, IdsResolveWithAFallbackPerMode) {
  auto& c = make();
  EXPECT_EQ(lightName(c), "Fresh Sky");
  EXPECT_EQ(darkName(c), "Fresh Sky");

  struct Case {
    qint64 light, dark;
    const char* lightName;
    const char* darkName;
  };
  // The fallback differs by mode: Dark Ocean for light, Fresh Sky for dark. It serves id 5, the
  // gap at 9, id 10 without custom themes, and the system ids without a palette.
  for (auto [l, d, ln, dn] :
       {Case{5, 5, "Dark Ocean", "Fresh Sky"}, Case{1, 2, "Dark Ocean", "Mystic Night"},
        Case{-1, -2, "Dark Ocean", "Fresh Sky"}, Case{10, 9, "Dark Ocean", "Fresh Sky"}}) {
    store->setInt("lightThemeId", l);
    store->setInt("darkThemeId", d);
    auto& fresh = make();
    EXPECT_EQ(lightName(fresh), ln) << l;
    EXPECT_EQ(darkName(fresh), dn) << d;
  }
}

TEST_F(Themes, CustomThemesCountOnlyThoseThatDecode) {
  std::vector<platform::LogRecord> decodeWarnings;
  // Subscribes to the decode logger itself, as its records don't reach the root, and does so
  // before the first read, when decoding logs them.
  auto subscription = customThemeDecodeLogger().onRecord(
      [&](const platform::LogRecord& r) { decodeWarnings.push_back(r); });
  store->setStringList("customThemes", {"not json", themeText("first"), themeText("second"),
                                        R"({"name":"no colours"})"});
  // Ids count the decoded themes, not the stored entries: "first" is 10 and "second" 11, although
  // they lie at 1 and 2 in the stored list.
  store->setInt("lightThemeId", 11);
  store->setInt("darkThemeId", 12);
  auto& c = make();
  const auto custom = c.read(customVelkoThemesProvider);
  ASSERT_EQ(custom.size(), 2u);
  EXPECT_EQ(custom[0].name(), "first");
  EXPECT_EQ(lightName(c), "second");
  EXPECT_EQ(darkName(c), "Fresh Sky") << "id 12 lies beyond the decoded list";
  ASSERT_EQ(decodeWarnings.size(), 2u);
  EXPECT_EQ(decodeWarnings[0].message, "unable to decode custom theme data");
  EXPECT_TRUE(records.empty() || !logged("unable to decode custom theme data"))
      << "the decode logger stays out of the hierarchy";
}

TEST_F(Themes, SystemColourThemesFollowThePalette) {
  store->setInt("lightThemeId", -2);
  store->setInt("darkThemeId", -1);
  auto& c = make();
  auto keep = c.listen(velkoThemeProvider, [](const qel::VelkoTheme&) {});
  auto keepDark = c.listen(darkThemeProvider, [](const qel::VelkoTheme&) {});
  EXPECT_EQ(lightName(c), "Dark Ocean") << "no palette on this platform";
  EXPECT_EQ(colors->accentColor(), 0xFF3366CCu);

  colors->palette_ = std::make_shared<FakePalette>();
  // The missing palette was already read, so the provider has to be told to ask again. The answer
  // comes from a coroutine, hence the wait on the next line.
  c.invalidate(corePaletteProvider);
  platform::waitUntil([&] { return lightName(c) != "Dark Ocean"; });
  EXPECT_EQ(lightName(c), QString::fromUtf8("Material You · light"));
  // Light has id -2 and dark -1, so the variant follows the mode and not the id.
  EXPECT_EQ(darkName(c), QString::fromUtf8("Material You · dark"));
}

TEST_F(Themes, DisplaySettingsRebuildEveryTheme) {
  auto& c = make();
  // The listeners hold the providers in use, so the new size has to reach themes already built,
  // not just ones read for the first time.
  auto keepLight = c.listen(lightThemeProvider, [](const qel::VelkoTheme&) {});
  auto keepDark = c.listen(darkThemeProvider, [](const qel::VelkoTheme&) {});
  auto keepPredefined = c.listen(predefinedThemesProvider, [](const QList<qel::VelkoTheme>&) {});
  EXPECT_EQ(c.read(predefinedThemesProvider).size(), 3);
  c.read(displayPreferencesProvider.notifier())->setFontSizeDeltaId(2);
  EXPECT_EQ(c.read(lightThemeProvider).fontSizeDelta, 4.0);
  EXPECT_EQ(c.read(darkThemeProvider).fontSizeDelta, 4.0);
  for (const auto& t : c.read(predefinedThemesProvider)) EXPECT_EQ(t.fontSizeDelta, 4.0);
  EXPECT_EQ(c.read(predefinedThemesProvider)[2].name, "Mystic Night");
}

TEST_F(Themes, TheBrightnessPicksTheThemeOnce) {
  store->setInt("lightThemeId", 1);
  store->setInt("darkThemeId", 2);
  colors->brightness_ = qel::Brightness::dark;
  auto& c = make();
  EXPECT_EQ(c.read(velkoThemeProvider).name, "Mystic Night");
  colors->brightness_ = qel::Brightness::light;
  EXPECT_EQ(c.read(velkoThemeProvider).name, "Mystic Night") << "read once per run";
  // A second container reads the brightness afresh, now light, and so takes id 1.
  EXPECT_EQ(make().read(velkoThemeProvider).name, "Dark Ocean");
}

}  // namespace
