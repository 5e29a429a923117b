#pragma once
// The media settings (how tweet media show and play, and three rows that
// explain downloads and sharing) and the display settings (the text size,
// and the fonts of titles and body text).

#include "platform/state/core.h"

#include <QWidget>

namespace platform::state {
class ProviderContainer;
}

namespace plovix {

class SettingsSwitch;
class StepSlider;
class DisplayPreferencesNotifier;

class MediaSettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit MediaSettingsPage(platform::state::ProviderContainer& container,
                             QWidget* parent = nullptr);
  // Crop, sensitive, muted; then the three information rows.
  QList<SettingsSwitch*> switches() const { return switches_; }
  QList<SettingsSwitch*> informationRows() const { return information_; }

 private:
  QList<SettingsSwitch*> switches_;
  QList<SettingsSwitch*> information_;
  platform::state::ProviderSubscription subscription_;
};

// The extra of the route "font_selection".
struct FontSelectionArguments {
  QString title;
  QString selectedFont;
  std::function<void(const QString&)> onChanged;
};

class DisplaySettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit DisplaySettingsPage(platform::state::ProviderContainer& container,
                               QWidget* parent = nullptr);
  StepSlider* fontSize() const { return fontSize_; }
  // Opens the font picker for the titles (display) or the body text.
  void chooseFont(bool display);

 private:
  platform::state::ProviderContainer& container_;
  StepSlider* fontSize_;
  QWidget* displayFont_;
  QWidget* bodyFont_;
  platform::state::ProviderSubscription subscription_;
};

}  // namespace plovix
