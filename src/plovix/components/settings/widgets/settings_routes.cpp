/*
 * Fills the route table with builders for the settings pages. A builder runs when its route is
 * opened and returns a SettingsRoutePage, which holds a second function that makes the actual page
 * once a provider container is at hand. Route data such as a theme id or font arguments is
 * therefore read in the outer step and captured by value for the inner one. Sign-out and database
 * access come from the context, with defaults filled in before any builder captures them.
 */
#include "plovix/components/settings/widgets/settings_routes.h"

#include "platform/state/container.h"
#include "plovix/components/application/app_shell.h"
#include "plovix/components/login/login.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/components/settings/widgets/clear_page.h"
#include "plovix/components/settings/widgets/custom_theme_page.h"
#include "plovix/components/settings/widgets/font_selection_page.h"
#include "plovix/components/settings/widgets/language_pages.h"
#include "plovix/components/settings/widgets/media_display_pages.h"
#include "plovix/components/settings/widgets/settings_frame.h"
#include "plovix/components/settings/widgets/settings_page.h"
#include "plovix/components/settings/widgets/theme_settings_page.h"
#include "plovix/core/services/message_service.h"
#include "plovix/global.h"

namespace plovix {

using platform::state::ProviderContainer;
using qel::router::RouterState;

namespace {

// Serves pages that need nothing but the container: Page must be constructible from a
// ProviderContainer reference. The name is converted once, at registration, and copied into the
// builder.
template <class Page>
PageBuilder simplePage(const char* name) {
  const QString pageName = QString::fromLatin1(name);
  return [pageName](const RouterState&) -> QWidget* {
    return new SettingsRoutePage(pageName,
                                 [](ProviderContainer& c) -> QWidget* { return new Page(c); });
  };
}

// Gives nullopt both when the parameter is absent and when it is not a whole number: "12" yields
// 12, "abc" yields nullopt. The custom theme page thus sees a malformed id as no id.
std::optional<qint64> themeIdOf(const RouterState& state) {
  const auto it = state.queryParameters.find(QStringLiteral("themeId"));
  if (it == state.queryParameters.end()) return std::nullopt;
  bool ok = false;
  const qint64 id = it->toLongLong(&ok);
  return ok ? std::optional(id) : std::nullopt;
}

// The sign-out of the app shell the page sits in.
void shellLogout(QWidget* page) {
  // Starts at the page itself and climbs to the nearest enclosing shell. Without a shell above the
  // page, nothing happens.
  for (QWidget* w = page; w; w = w->parentWidget())
    if (auto* shell = qobject_cast<AppShell*>(w)) {
      // Runs on by itself; nothing waits for it.
      auto leaving = shell->logout().logout();
      return;
    }
}

}  // namespace

void registerSettingsPages(PageBuilders& pages, SettingsPagesContext context) {
  // The context was taken by value, so the defaults can be written into it without touching the
  // caller's copy.
  if (!context.logout) context.logout = shellLogout;
  if (!context.database)
    context.database = [](ProviderContainer& c) { return c.read(localDatabaseProvider); };
  const auto logout = context.logout;
  // One builder serves both hub routes, yet each opening makes a new page.
  PageBuilder hub = [logout](const RouterState&) -> QWidget* {
    // Built in two steps because the inner function needs the page pointer, which exists only
    // after construction.
    auto* page = new SettingsRoutePage(QStringLiteral("SettingsPage"), {});
    page->setBuild([logout, page](ProviderContainer& c) -> QWidget* {
      // The route page is passed on, not the inner SettingsPage. The climb to the shell runs on
      // the sign-out, by which time the page has been placed in the widget tree.
      return new SettingsPage(c, [logout, page] { logout(page); });
    });
    return page;
  };
  pages.insert(QStringLiteral("settings"), hub);
  pages.insert(QStringLiteral("mysetting"), hub);
  pages.insert(QStringLiteral("general_settings"),
               simplePage<GeneralSettingsPage>("GeneralSettingsPage"));
  pages.insert(QStringLiteral("display_settings"),
               simplePage<DisplaySettingsPage>("DisplaySettingsPage"));
  pages.insert(QStringLiteral("media_settings"),
               simplePage<MediaSettingsPage>("MediaSettingsPage"));
  pages.insert(QStringLiteral("theme_settings"),
               simplePage<ThemeSettingsPage>("ThemeSettingsPage"));
  pages.insert(QStringLiteral("locale_settings"),
               simplePage<LocaleSettingsPage>("LocaleSettingsPage"));
  pages.insert(QStringLiteral("translate_settings"),
               simplePage<TranslateSettingsPage>("TranslateSettingsPage"));
  // MLSettingsPage is made without the container, so simplePage does not fit it.
  pages.insert(QStringLiteral("ml_settings"), [](const RouterState&) -> QWidget* {
    return new SettingsRoutePage(QStringLiteral("MLSettingsPage"),
                                 [](ProviderContainer&) -> QWidget* { return new MLSettingsPage; });
  });
  const auto database = context.database;
  pages.insert(QStringLiteral("clear"), [database](const RouterState&) -> QWidget* {
    return new SettingsRoutePage(QStringLiteral("ClearPage"),
                                 [database](ProviderContainer& c) -> QWidget* {
                                   // The database is asked for when the page is built, not at
                                   // registration. The toast callback keeps a reference to the
                                   // container, which must outlive the page.
                                   return new ClearPage(database(c), [&c](const QString& text) {
                                     c.read(messageServiceProvider).showInfoToast(text);
                                   });
                                 });
  });
  // The editor keeps its edits when the language changes.
  pages.insert(QStringLiteral("custom_theme"), [](const RouterState& state) -> QWidget* {
    // Parsed now and captured by value, because the router state is only a reference for the
    // length of this call.
    const auto id = themeIdOf(state);
    return new SettingsRoutePage(
        QStringLiteral("CustomThemePage"),
        [id](ProviderContainer& c) -> QWidget* { return new CustomThemePage(c, id); }, false);
  });
  pages.insert(QStringLiteral("font_selection"), [](const RouterState& state) -> QWidget* {
    FontSelectionArguments args;
    // The pointer form of any_cast gives null instead of throwing when extra is empty or holds
    // another type; the page then opens with default arguments.
    if (const auto* given = std::any_cast<FontSelectionArguments>(&state.extra)) args = *given;
    return new SettingsRoutePage(
        QStringLiteral("FontSelectionPage"),
        [args](ProviderContainer& c) -> QWidget* {
          return new FontSelectionPage(args.title, args.selectedFont, args.onChanged,
                                       c.read(fontCatalogueProvider));
        },
        false);
  });
}

}  // namespace plovix
