#pragma once
// The settings hub (one card of entries to the other settings pages, the
// about page and the sign-out) and the general settings titled "Timeline".

#include "platform/state/core.h"

#include <QWidget>

#include <functional>

namespace platform::state {
class ProviderContainer;
}
namespace qel {
class ExpansionCard;
}

namespace plovix {

class SettingsSwitch;
class StepSlider;

// "really logout?": "cancel" closes it empty, "logout" with true.
QWidget* logoutDialog(std::function<void(QVariant)> close);

class SettingsPage : public QWidget {
  Q_OBJECT
 public:
  // `logout` starts the sign-out; it is not awaited.
  SettingsPage(platform::state::ProviderContainer& container, std::function<void()> logout,
               QWidget* parent = nullptr);
  qel::ExpansionCard* card() const { return card_; }
  // Shows the confirmation; signs out when it answers true.
  void askLogout();

 private:
  platform::state::ProviderContainer& container_;
  std::function<void()> logout_;
  qel::ExpansionCard* card_;
};

class GeneralSettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit GeneralSettingsPage(platform::state::ProviderContainer& container,
                               QWidget* parent = nullptr);
  QList<SettingsSwitch*> switches() const { return switches_; }
  StepSlider* scrollSpeed() const { return scrollSpeed_; }
  StepSlider* maxLines() const { return maxLines_; }

 private:
  QList<SettingsSwitch*> switches_;
  StepSlider* scrollSpeed_;
  StepSlider* maxLines_;
  platform::state::ProviderSubscription subscription_;
};

}  // namespace plovix
