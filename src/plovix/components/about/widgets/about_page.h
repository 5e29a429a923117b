#pragma once
// The about page: the installed version (its tile opens the update notes
// of the stored app-info record), the maker's community and service
// accounts, the other platforms' downloads once an app-info record is
// stored, and the privacy policy and terms of use.

#include <QWidget>

namespace platform::state {
class ProviderContainer;
}
namespace qel {
class ExpansionCard;
}

namespace plovix {

class AboutPage : public QWidget {
  Q_OBJECT
 public:
  explicit AboutPage(platform::state::ProviderContainer& container, QWidget* parent = nullptr);
  // Null while no app-info record is stored.
  qel::ExpansionCard* otherPlatforms() const { return otherPlatforms_; }
  // Opens the update notes of the newest stored record; a short message
  // when none is stored.
  void showChangelog();

 private:
  platform::state::ProviderContainer& container_;
  qel::ExpansionCard* otherPlatforms_ = nullptr;
};

}  // namespace plovix
