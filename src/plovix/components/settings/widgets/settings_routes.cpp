#include "plovix/components/settings/widgets/settings_routes.h"

#include "platform/state/container.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/components/settings/widgets/clear_page.h"
#include "plovix/components/settings/widgets/custom_theme_page.h"
#include "plovix/components/settings/widgets/font_selection_page.h"
#include "plovix/components/settings/widgets/language_pages.h"
#include "plovix/components/settings/widgets/media_display_pages.h"
#include "plovix/components/settings/widgets/settings_frame.h"
#include "plovix/components/settings/widgets/settings_page.h"
#include "plovix/components/settings/widgets/theme_settings_page.h"

namespace plovix {

using platform::router::RouterState;
using platform::state::ProviderContainer;

namespace {

template <class Page>
PageBuilder simplePage() {
  return [](const RouterState&) -> QWidget* {
    return new SettingsRoutePage([](ProviderContainer& c) -> QWidget* { return new Page(c); });
  };
}

std::optional<qint64> themeIdOf(const RouterState& state) {
  const auto it = state.queryParameters.find(QStringLiteral("themeId"));
  if (it == state.queryParameters.end()) return std::nullopt;
  bool ok = false;
  const qint64 id = it->toLongLong(&ok);
  return ok ? std::optional(id) : std::nullopt;
}

}  // namespace

PageBuilders settingsPages(SettingsPagesContext context) {
  PageBuilders pages;
  const auto logout = context.logout;
  PageBuilder hub = [logout](const RouterState&) -> QWidget* {
    return new SettingsRoutePage(
        [logout](ProviderContainer& c) -> QWidget* { return new SettingsPage(c, logout); });
  };
  pages.insert(QStringLiteral("settings"), hub);
  pages.insert(QStringLiteral("mysetting"), hub);
  pages.insert(QStringLiteral("general_settings"), simplePage<GeneralSettingsPage>());
  pages.insert(QStringLiteral("display_settings"), simplePage<DisplaySettingsPage>());
  pages.insert(QStringLiteral("media_settings"), simplePage<MediaSettingsPage>());
  pages.insert(QStringLiteral("theme_settings"), simplePage<ThemeSettingsPage>());
  pages.insert(QStringLiteral("locale_settings"), simplePage<LocaleSettingsPage>());
  pages.insert(QStringLiteral("translate_settings"), simplePage<TranslateSettingsPage>());
  pages.insert(QStringLiteral("ml_settings"), [](const RouterState&) -> QWidget* {
    return new SettingsRoutePage([](ProviderContainer&) -> QWidget* { return new MLSettingsPage; });
  });
  const auto database = context.database;
  pages.insert(QStringLiteral("clear"), [database](const RouterState&) -> QWidget* {
    return new SettingsRoutePage([database](ProviderContainer&) -> QWidget* {
      return new ClearPage(database ? database() : nullptr);
    });
  });
  // The editor keeps its edits when the language changes.
  pages.insert(QStringLiteral("custom_theme"), [](const RouterState& state) -> QWidget* {
    const auto id = themeIdOf(state);
    return new SettingsRoutePage(
        [id](ProviderContainer& c) -> QWidget* { return new CustomThemePage(c, id); }, false);
  });
  pages.insert(QStringLiteral("font_selection"), [](const RouterState& state) -> QWidget* {
    FontSelectionArguments args;
    if (const auto* given = std::any_cast<FontSelectionArguments>(&state.extra)) args = *given;
    return new SettingsRoutePage(
        [args](ProviderContainer& c) -> QWidget* {
          return new FontSelectionPage(args.title, args.selectedFont, args.onChanged,
                                       c.read(fontCatalogueProvider));
        },
        false);
  });
  return pages;
}

}  // namespace plovix
