#pragma once
// The mute keywords page: the predefined lists to add at once, a field to
// add one keyword, and the stored keywords as chips to remove.

#include "platform/state/core.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QLabel;

namespace platform::state {
class ProviderContainer;
}

namespace plovix {

class MuteKeywordsNotifier;
class FlowLayout;
struct MuteList;

class MutesListShowPage : public QWidget {
  Q_OBJECT
 public:
  // Neither the user id (empty in the shell branch) nor the callback is used.
  MutesListShowPage(platform::state::ProviderContainer& container, QString userId = {},
                    std::function<void()> onListSelected = {}, QWidget* parent = nullptr);

  QLineEdit* field() const { return field_; }
  QWidget* chips() const { return chips_; }
  void submit();

 private:
  void showChips(const QStringList& keywords);
  void showList(const MuteList& list);

  platform::state::ProviderContainer& container_;
  std::shared_ptr<MuteKeywordsNotifier> notifier_;
  platform::state::ProviderSubscription subscription_;
  QLineEdit* field_;
  QWidget* chips_;
  FlowLayout* flow_;
};

}  // namespace plovix
