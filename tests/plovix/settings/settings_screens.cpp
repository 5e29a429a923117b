// Pictures of every settings page in the light and the dark theme (and the
// hub in Arabic), for looking at; not a test.
//   plovix_settings_screens OUT_DIR
#include "platform/async/clock.h"
#include "platform/secrets/credential_store.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/authentication/auth_preferences.h"
#include "plovix/components/settings/provider/dynamic_color.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/components/settings/widgets/media_display_pages.h"
#include "plovix/components/settings/widgets/settings_routes.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/db/local_database.h"
#include "qel/l10n/l10n.h"
#include "qel/theme/theme_scope.h"
#include "qel/theme/velko_theme.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

using namespace plovix;

namespace {

// Gives the pages fixed system colours, so a picture depends on the mode and not on the desktop it
// is taken on. The core palette is a null pointer inside a finished task, so readers take the path
// for a system that has none.
class Colors : public DynamicColorSource {
 public:
  explicit Colors(qel::Brightness b) : b_(b) {}
  qel::Brightness brightness() const override { return b_; }
  std::optional<qel::Argb> accentColor() const override { return 0xFF3366CC; }
  QCoro::Task<std::shared_ptr<const qel::CorePalette>> corePalette() const override {
    co_return std::shared_ptr<const qel::CorePalette>();
  }

 private:
  qel::Brightness b_;
};

// Runs 20 rounds with a 20 ms sleep in each, at least 400 ms of real time, so that layouts,
// repaints and late results arrive before a picture. Deferred deletes are sent by name because
// processEvents() called outside a running event loop leaves them queued.
void settle() {
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(20);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
  QDir().mkpath(out);
  // Each scope below gets this clock by address, so it is declared before the loop and outlives
  // them.
  platform::VirtualClock clock;
  struct Mode {
    const char* name;
    qel::Brightness brightness;
    bool arabic;
  };
  for (const Mode mode :
       {Mode{"light", qel::Brightness::light, false}, Mode{"dark", qel::Brightness::dark, false},
        Mode{"arabic", qel::Brightness::light, true}}) {
    // A fresh directory for each mode holds both the preferences and the database. It is declared
    // before everything that uses it, so it is removed after them.
    QTemporaryDir dir;
    auto store = std::make_shared<platform::PreferenceStore>(dir.filePath("prefs.json"));
    store->setInt("lightThemeId", 0);
    store->setInt("darkThemeId", 1);
    // Custom themes are stored as a list of JSON texts and numbered from 10 by position, so
    // "Sunset" is theme 10, the id given to the "custom_theme" route below.
    store->setStringList(
        "customThemes",
        {QString::fromUtf8(qel::VelkoThemeData("Sunset", {0xFFFFE0C0, 0xFFFFB0A0}, 0xFFD04020,
                                               0xFFE07050, 0x20D04020, 0, 0)
                               .toJson())});
    auto db = LocalDatabase::open(dir.path());
    db->writeTxn([&] {
      for (int i = 0; i < 42; ++i) {
        BookMarks b;
        b.tid = QString::number(1000 + i);
        db->bookMarks().put(b);
      }
    });
    QWidget window;
    window.resize(800, 980);
    auto* scope = new platform::state::ProviderScope(
        &window, {{sharedPreferencesProvider.overrideWithValue(store),
                   storedAuthPreferencesProvider.overrideWithValue(AuthPreferences()),
                   credentialStoreProvider.overrideWithValue(
                       std::make_shared<platform::MemoryCredentialStore>()),
                   dynamicColorSourceProvider.overrideWithValue(
                       std::shared_ptr<DynamicColorSource>(new Colors(mode.brightness)))},
                  {},
                  &clock});
    // The scope has to exist first: the theme read here follows its overrides, so the dark mode
    // gets darkThemeId 1 and the two light ones lightThemeId 0.
    qel::setTheme(&window, scope->container().read(velkoThemeProvider).themeData);
    // Texts, locale and direction are set before a page is built, so the pages are constructed in
    // Arabic and inherit the mirrored layout from the window.
    if (mode.arabic) {
      const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
      (void)qel::S::load(qel::Locale::fromQLocale(arabic));
      window.setLocale(arabic);
      window.setLayoutDirection(Qt::RightToLeft);
    }
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.show();
    PageBuilders pages;
    // The first callback does nothing; the second hands out the database filled above, whichever
    // container asks.
    registerSettingsPages(
        pages, {[](QWidget*) {}, [db](platform::state::ProviderContainer&) { return db; }});
    QStringList routes{"settings",
                       "general_settings",
                       "display_settings",
                       "font_selection",
                       "media_settings",
                       "theme_settings",
                       "custom_theme",
                       "custom_theme_new",
                       "locale_settings",
                       "translate_settings",
                       "clear",
                       "ml_settings"};
    // Light and dark take 12 pictures each and Arabic 4, 28 in all.
    if (mode.arabic) routes = {"settings", "general_settings", "theme_settings", "locale_settings"};
    for (const QString& route : routes) {
      qel::router::RouterState state;
      state.name = route;
      if (route == "custom_theme") state.queryParameters.insert("themeId", "10");
      if (route == "font_selection")
        state.extra = FontSelectionArguments{"display font", QString(), nullptr};
      // "custom_theme_new" is a name for the picture file: it opens the "custom_theme" page
      // without a themeId, which is how the editor starts a new theme.
      QWidget* page = pages.value(route == "custom_theme_new" ? "custom_theme" : route)(state);
      layout->addWidget(page);
      settle();
      window.grab().save(QStringLiteral("%1/%2_%3.png").arg(out, route, mode.name));
      // Deleting the page also takes it out of the layout, so the next one has the window to
      // itself.
      delete page;
    }
    // The loaded texts belong to the process, not to the window, so they are put back to English
    // by hand.
    if (mode.arabic) (void)qel::S::load(qel::Locale{"en", std::nullopt, QString("US")});
  }
  return 0;
}
