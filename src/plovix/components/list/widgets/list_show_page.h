#pragma once
// The signed-in user's lists as cards. A card opens the list's timeline, or,
// when the page was opened to pick a list, hands the list to the caller.

#include "platform/state/container.h"
#include "plovix/components/list/provider/list_show_provider.h"
#include "qel/widgets/themed.h"

#include <QWidget>

#include <functional>

namespace qel {
class LazyList;
}

namespace plovix {

using ListSelectedCallback = std::function<void(const TwitterListData&)>;

class TwitterListCard : public qel::Themed<QWidget> {
  Q_OBJECT
 public:
  TwitterListCard(TwitterListData list, std::function<void()> onTap, QWidget* parent = nullptr);
  const TwitterListData& list() const { return list_; }
  void tap() {
    if (onTap_) onTap_();
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  TwitterListData list_;
  std::function<void()> onTap_;
};

class ListShowPage : public QWidget {
  Q_OBJECT
 public:
  ListShowPage(platform::state::ProviderContainer& container, QString userId,
               ListSelectedCallback onListSelected = {}, QWidget* parent = nullptr);
  ~ListShowPage() override;

  qel::LazyList* list() const { return list_; }
  const std::shared_ptr<ListShowNotifier>& notifier() const { return notifier_; }
  // The card of list `index`, when built.
  TwitterListCard* card(int index) const;

 private:
  void onState(const ListShowState& state);
  void open(const TwitterListData& list);

  std::shared_ptr<ListShowNotifier> notifier_;
  platform::state::ProviderSubscription keepAlive_;
  ListSelectedCallback onListSelected_;
  int listenerId_ = -1;
  qel::LazyList* list_;
  QList<TwitterListData> lists_;
};

}  // namespace plovix
