/*
 * Turns theme ids, stored records, system colours and display settings into finished themes,
 * through providers that rebuild when something they watch changes. Stored texts become custom
 * records and the core palette becomes the two Material You records. themeFor picks one record by
 * id for each mode and joins it with fonts and text size. velkoThemeProvider then hands on the
 * light or the dark theme by the platform's brightness.
 */
#include "plovix/components/settings/provider/theme_providers.h"

#include "platform/logging/handle_error.h"
#include "platform/logging/logger.h"
#include "platform/state/container.h"
#include "plovix/components/settings/provider/dynamic_color.h"
#include "plovix/core/preferences/display_preferences.h"
#include "plovix/core/preferences/theme_preferences.h"

namespace plovix {

using platform::state::Ref;
using qel::VelkoThemeData;

const std::vector<VelkoThemeData>& predefinedThemeData() {
  // The position in this list is the theme id, and themeFor takes its fallbacks by position too,
  // so reordering changes what saved ids mean. Colours are written as alpha, red, green, blue: the
  // card colours are faint tints (0x14 is 20 of 255) and the bar colours, with alpha 0, are fully
  // transparent.
  static const std::vector<VelkoThemeData> themes{
      VelkoThemeData(QStringLiteral("Fresh Sky"), {0xFFFFFFFF}, 0xFF216EEE, 0xFF4B8BFD, 0x14618DE3,
                     0x00FFFFFF, 0x00FFFFFF),
      VelkoThemeData(QStringLiteral("Dark Ocean"), {0xFF2E3440}, 0xFF5E81AC, 0xFF88C0D0, 0x385E81AC,
                     0x002E3440, 0x002E3440),
      VelkoThemeData(QStringLiteral("Mystic Night"), {0xFF282A36}, 0xFFBD93F9, 0xFFCAA9FA,
                     0x28BD93F9, 0x00282A36, 0x00282A36),
  };
  return themes;
}

std::optional<VelkoThemeData> themeDataFromId(
    qint64 id, const std::vector<VelkoThemeData>& custom,
    const std::optional<VelkoThemeData>& materialYouLight,
    const std::optional<VelkoThemeData>& materialYouDark) {
  // The negative ids may yield nothing even though they are known, since the system records are
  // empty until a palette has loaded and stay so without one.
  if (id == -2) return materialYouLight;
  if (id == -1) return materialYouDark;
  // The upper bound must match the length of the predefined list, which is indexed without a
  // further check.
  if (id >= 0 && id <= 2) return predefinedThemeData()[static_cast<size_t>(id)];
  // Custom themes start at 10: with two of them, 10 and 11 resolve, while 12 and the gap from 3 to
  // 9 give nothing.
  if (id >= 10 && id - 10 < static_cast<qint64>(custom.size()))
    return custom[static_cast<size_t>(id - 10)];
  return std::nullopt;
}

platform::Logger& customThemeDecodeLogger() {
  static const auto logger = platform::Logger::detached(QStringLiteral("_decodeThemeData"));
  return *logger;
}

namespace {

std::vector<VelkoThemeData> decodeCustomThemes(const QStringList& texts) {
  std::vector<VelkoThemeData> out;
  for (const QString& text : texts) {
    // The try stands inside the loop, so a text that fails is logged and left out while the others
    // still load.
    try {
      auto data = VelkoThemeData::fromJson(text.toUtf8().toStdString());
      // A record without backgrounds cannot make a theme.
      if (data.backgroundColors().empty()) throw qel::EmptyBackgroundsError();
      out.push_back(std::move(data));
    } catch (const std::exception&) {
      customThemeDecodeLogger().warning(QStringLiteral("unable to decode custom theme data"),
                                        std::current_exception());
    }
  }
  return out;
}

// Only the stored list: the custom themes rebuild when it changes, not when
// a theme id does.
const platform::state::Provider<QStringList> customThemeTexts([](const Ref& ref) {
  return ref.watch(themePreferencesProvider).customThemes;
});

// Folds two kinds of absence into one: a provider that has no value yet, and a value that is
// itself empty. Because the provider is watched, the theme is built again when the palette
// arrives.
std::optional<VelkoThemeData> loadedTheme(
    const Ref& ref,
    const platform::state::FutureProvider<std::optional<VelkoThemeData>>& provider) {
  const auto value = ref.watch(provider);
  const auto* data = value.valueOrNull();
  return data ? *data : std::nullopt;
}

qel::VelkoTheme buildTheme(const VelkoThemeData& data, const DisplayPreferences& display,
                           const qel::FontCatalogue* catalogue) {
  return qel::VelkoTheme(data, display.fontSizeDelta(), display.compactMode, display.displayFont,
                         display.bodyFont, catalogue);
}

// Everything is watched before the id is looked at, so a change to the custom list or a Material
// You record rebuilds the theme even if the chosen id does not use it.
qel::VelkoTheme themeFor(const Ref& ref, bool light) {
  const auto choice = ref.watch(themePreferencesProvider);
  const auto custom = ref.watch(customVelkoThemesProvider);
  const auto display = ref.watch(displayPreferencesProvider);
  const auto materialYouLight = loadedTheme(ref, materialYouLightProvider);
  const auto materialYouDark = loadedTheme(ref, materialYouDarkProvider);
  const qint64 id = light ? choice.lightThemeId : choice.darkThemeId;
  // With DesktopColorSource a light choice of -2 finds nothing here: its palette is null,
  // materialYou returns no record, and the fallback below is used.
  auto data = themeDataFromId(id, custom, materialYouLight, materialYouDark);
  // The fallbacks differ by mode: a light choice falls back to "Dark
  // Ocean", a dark one to "Fresh Sky".
  if (!data) data = predefinedThemeData()[light ? 1 : 0];
  return buildTheme(*data, display, ref.watch(fontCatalogueProvider).get());
}

// Ref and name are taken by value because the coroutine may suspend: copies live in its frame,
// while references could dangle by the time it resumes.
QCoro::Task<std::optional<VelkoThemeData>> materialYou(Ref ref, qel::Brightness brightness,
                                                       QString name) {
  auto pending = ref.watchFuture(corePaletteProvider);
  auto palette = co_await pending;
  if (!palette) co_return std::nullopt;
  co_return VelkoThemeData::fromCorePalette(*palette, brightness, name);
}

}  // namespace

const platform::state::Provider<std::shared_ptr<DynamicColorSource>> dynamicColorSourceProvider(
    [](const Ref&) { return std::shared_ptr<DynamicColorSource>(new DesktopColorSource()); });

const platform::state::Provider<std::shared_ptr<const qel::FontCatalogue>> fontCatalogueProvider(
    [](const Ref&) {
      return std::shared_ptr<const qel::FontCatalogue>(new qel::InstalledFontCatalogue());
    });

const platform::state::StateProvider<std::vector<VelkoThemeData>> customVelkoThemesProvider(
    [](const Ref& ref) { return decodeCustomThemes(ref.watch(customThemeTexts)); },
    {QStringLiteral("CustomThemesProvider")});

const platform::state::FutureProvider<std::shared_ptr<const qel::CorePalette>> corePaletteProvider(
    [](Ref ref) -> QCoro::Task<std::shared_ptr<const qel::CorePalette>> {
      auto source = ref.read(dynamicColorSourceProvider);
      std::exception_ptr error;
      try {
        auto pending = source->corePalette();
        co_return co_await pending;
      } catch (...) {
        error = std::current_exception();
      }
      // A failure is logged and then becomes a null palette, so the Material You providers treat a
      // failed palette like an absent one.
      platform::logErrorHandler(error);
      co_return std::shared_ptr<const qel::CorePalette>();
    },
    {QStringLiteral("CorePaletteProvider")});

const platform::state::FutureProvider<std::optional<VelkoThemeData>> materialYouLightProvider(
    [](Ref ref) {
      return materialYou(ref, qel::Brightness::light, QString::fromUtf8("Material You · light"));
    },
    {QStringLiteral("MaterialYouLightProvider")});

const platform::state::FutureProvider<std::optional<VelkoThemeData>> materialYouDarkProvider(
    [](Ref ref) {
      return materialYou(ref, qel::Brightness::dark, QString::fromUtf8("Material You · dark"));
    },
    {QStringLiteral("MaterialYouDarkProvider")});

const platform::state::StateProvider<qel::VelkoTheme> lightThemeProvider(
    [](const Ref& ref) { return themeFor(ref, true); }, {QStringLiteral("LightThemeProvider")});

const platform::state::StateProvider<qel::VelkoTheme> darkThemeProvider(
    [](const Ref& ref) { return themeFor(ref, false); }, {QStringLiteral("DarkThemeProvider")});

const platform::state::StateProvider<qel::Brightness> platformBrightnessProvider(
    [](const Ref& ref) {
      auto source = ref.read(dynamicColorSourceProvider);
      const qel::Brightness now = source->brightness();
      // Built anew when the system's brightness changes.
      auto* watcher = new SystemColorWatcher([ref, source, now] {
        // The watcher also fires for palette changes that leave the brightness alone, such as a
        // new accent colour. Comparing with the value of this build keeps those from rebuilding
        // the themes.
        if (source->brightness() != now) ref.invalidateSelf();
      });
      // invalidateSelf is called from the watcher's own callback, so deleting the watcher directly
      // could destroy the function while it runs; deleteLater waits for the event loop.
      ref.onDispose([watcher] { watcher->deleteLater(); });
      return now;
    },
    {QStringLiteral("PlatformBrightnessProvider")});

const platform::state::StateProvider<qel::VelkoTheme> velkoThemeProvider(
    [](const Ref& ref) {
      // Only the branch taken is watched, so in light mode a change to the dark theme alone does
      // not rebuild this one.
      return ref.watch(platformBrightnessProvider) == qel::Brightness::light
                 ? ref.watch(lightThemeProvider)
                 : ref.watch(darkThemeProvider);
    },
    {QStringLiteral("VelkoThemeProvider")});

const platform::state::Provider<QList<qel::VelkoTheme>> predefinedThemesProvider(
    [](const Ref& ref) {
      const auto display = ref.watch(displayPreferencesProvider);
      const auto catalogue = ref.watch(fontCatalogueProvider);
      QList<qel::VelkoTheme> themes;
      // The order of the records is kept, so an index in the result is also the theme id: 2 is
      // "Mystic Night".
      for (const auto& data : predefinedThemeData())
        themes.push_back(buildTheme(data, display, catalogue.get()));
      return themes;
    },
    {QStringLiteral("PredefinedThemesProvider"), true});

qel::VelkoTheme buildVelkoTheme(const VelkoThemeData& data,
                                const platform::state::ProviderContainer& container) {
  // Reads the settings once and watches nothing, so a theme made here does not follow later
  // changes; build it again for that.
  return buildTheme(data, container.read(displayPreferencesProvider),
                    container.read(fontCatalogueProvider).get());
}

}  // namespace plovix
