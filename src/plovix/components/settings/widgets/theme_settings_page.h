#pragma once
// The theme page: which theme the app uses on a light and on a dark
// platform. The predefined themes, then the user's own with the way to
// make, edit and remove them, each drawn in its own colours.

#include "platform/async/lifetime.h"
#include "platform/state/core.h"
#include "qel/theme/velko_theme.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace platform::state {
class ProviderContainer;
}

namespace plovix {

class ThemePreferencesNotifier;
struct ThemePreferences;

// Stores the ids given when they differ from the stored ones (an id not
// given counts as different).
void selectTheme(const ThemePreferences& prefs, ThemePreferencesNotifier& notifier,
                 std::optional<qint64> newLightThemeId, std::optional<qint64> newDarkThemeId);

// "Fresh Sky", "Dark Ocean" and "Mystic Night" by their display names; any
// other name as "Light Theme".
QString themeDisplayName(const QString& name);

class ThemeCard : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    qel::VelkoTheme theme;
    QString label;
    bool isLight = false;
    bool isDark = false;
    bool platformLight = true;
    std::function<void()> onTap;
    std::function<void()> onLongPress;
  };
  explicit ThemeCard(Options options, QWidget* parent = nullptr);
  const Options& options() const { return options_; }
  // Primary: chosen for this brightness; divider: only for the other one.
  enum class Border { primary, divider, none };
  Border border() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  Options options_;
};

class ThemeSettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit ThemeSettingsPage(platform::state::ProviderContainer& container,
                             QWidget* parent = nullptr);
  QList<ThemeCard*> cards() const;
  // What a card's sheet rows do.
  void useAs(qint64 id, bool light);
  void editCustomTheme(std::optional<qint64> id);
  void removeCustomTheme(qint64 id);
  void openSheet(qint64 id, const QString& name);

 private:
  void rebuild();

  platform::state::ProviderContainer& container_;
  QVBoxLayout* column_;
  std::vector<platform::state::ProviderSubscription> subscriptions_;
  platform::Lifetime lifetime_;
};

}  // namespace plovix
