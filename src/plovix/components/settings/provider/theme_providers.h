#pragma once
// The app themes: a theme id resolves to a predefined theme, one of the
// user's own or one derived from the system colours; with the display
// settings it makes the light and the dark theme.

#include "platform/state/providers.h"
#include "qel/theme/velko_theme.h"
#include "qel/theme/velko_theme_data.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Logger;
}
namespace platform::state {
class ProviderContainer;
}

namespace plovix {

class DynamicColorSource;

// "Fresh Sky", "Dark Ocean", "Mystic Night": the theme ids 0 to 2.
const std::vector<qel::VelkoThemeData>& predefinedThemeData();

// -2, -1, 0..2, 10 + n; nothing for any other id.
std::optional<qel::VelkoThemeData> themeDataFromId(
    qint64 id, const std::vector<qel::VelkoThemeData>& custom,
    const std::optional<qel::VelkoThemeData>& materialYouLight,
    const std::optional<qel::VelkoThemeData>& materialYouDark);

// Warnings about stored custom themes that do not decode; kept out of the
// logger hierarchy.
platform::Logger& customThemeDecodeLogger();

// The platform's colours; tests put a fake here.
extern const platform::state::Provider<std::shared_ptr<DynamicColorSource>>
    dynamicColorSourceProvider;

// The fonts the display settings may choose from; the themes load them
// through it.
extern const platform::state::Provider<std::shared_ptr<const qel::FontCatalogue>>
    fontCatalogueProvider;

// The theme of a record with the display settings' fonts and text size.
qel::VelkoTheme buildVelkoTheme(const qel::VelkoThemeData& data,
                                const platform::state::ProviderContainer& container);

extern const platform::state::StateProvider<std::vector<qel::VelkoThemeData>>
    customVelkoThemesProvider;
extern const platform::state::FutureProvider<std::shared_ptr<const qel::CorePalette>>
    corePaletteProvider;
extern const platform::state::FutureProvider<std::optional<qel::VelkoThemeData>>
    materialYouLightProvider;
extern const platform::state::FutureProvider<std::optional<qel::VelkoThemeData>>
    materialYouDarkProvider;
extern const platform::state::StateProvider<qel::VelkoTheme> lightThemeProvider;
extern const platform::state::StateProvider<qel::VelkoTheme> darkThemeProvider;
extern const platform::state::StateProvider<qel::VelkoTheme> velkoThemeProvider;
extern const platform::state::Provider<QList<qel::VelkoTheme>> predefinedThemesProvider;
extern const platform::state::StateProvider<qel::Brightness> platformBrightnessProvider;

}  // namespace plovix
