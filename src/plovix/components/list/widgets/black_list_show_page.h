#pragma once
// The block lists page: the owner entry for information, the subscription
// entries with their switches, and the app's own lists with a way to take
// each account off again.

#include "platform/state/core.h"
#include "plovix/components/list/model/black_list_show_state.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace platform::state {
class ProviderContainer;
}

namespace plovix {

class BlackListShowNotifier;
class LocalListCard;
class LocalListPage;

class BlackListShowPage : public QWidget {
  Q_OBJECT
 public:
  // `userId` is empty in the shell branch; the callback is not used.
  BlackListShowPage(platform::state::ProviderContainer& container, QString userId,
                    std::function<void()> onListSelected = {}, QWidget* parent = nullptr);

 private:
  void show(const BlackListShowState& state);
  LocalListCard* card(const TwitterListData& entry, bool subscription);
  QWidget* localCard(const LocalListEntry& local);

  std::shared_ptr<BlackListShowNotifier> notifier_;
  platform::state::ProviderSubscription subscription_;
  LocalListPage* page_;
};

}  // namespace plovix
