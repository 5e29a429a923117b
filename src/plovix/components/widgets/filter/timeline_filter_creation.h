#pragma once
// The page that makes a new timeline filter or edits a stored one: a name,
// what a tweet must carry and what rejects it. Saving hands the filter to
// the filter store; leaving with changes asks first, whichever way back
// is taken: Esc, the app bar's close button, the mouse's back button or the
// router's back action.

#include "platform/async/lifetime.h"
#include "platform/state/container.h"
#include "plovix/components/widgets/filter/timeline_filter_creation_provider.h"
#include "qel/router/route.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace qel {
class QelButton;
}

namespace plovix {

class FilterListEntry;
class FilterSwitchTile;

class TimelineFilterCreation : public QWidget, public qel::router::BackInterceptor {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void(const TimelineFilter&)> onSaved;
    std::function<void()> close;  // pops the page
  };
  TimelineFilterCreation(platform::state::ProviderContainer& container,
                         std::optional<TimelineFilter> initialTimelineFilter, Actions actions,
                         QWidget* parent = nullptr);
  ~TimelineFilterCreation() override;

  const std::shared_ptr<TimelineFilterCreationNotifier>& notifier() const { return notifier_; }
  qel::QelButton* saveButton() const { return save_; }
  QLineEdit* nameField() const { return name_; }
  QLabel* nameError() const { return nameError_; }
  // The list entries: includes (phrases, hashtags, mentions), then excludes.
  const QList<FilterListEntry*>& listEntries() const { return entries_; }

  // How the page is closed (the route page pops its route).
  void setClose(std::function<void()> close) { actions_.close = std::move(close); }
  QWidget* appBar() const { return appBar_; }

  void save();
  // The back action: closes at once without changes, else asks; a second
  // request while the question is open changes nothing.
  QCoro::Task<void> requestBack();
  // The router's back: without changes it lets the router pop the page.
  bool interceptBack() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void onState(const TimelineFilter& filter);

  platform::state::ProviderContainer& container_;
  std::optional<TimelineFilter> initial_;
  Actions actions_;
  platform::state::ProviderSubscription keepAlive_;
  std::shared_ptr<TimelineFilterCreationNotifier> notifier_;
  int listenerId_ = -1;
  qel::QelButton* save_ = nullptr;
  QWidget* appBar_ = nullptr;
  bool asking_ = false;
  platform::Lifetime lifetime_;
  QLineEdit* name_ = nullptr;
  QLabel* nameError_ = nullptr;
  QList<FilterListEntry*> entries_;
  QList<FilterSwitchTile*> switches_;  // image, gif, video, replies, retweets
};

}  // namespace plovix
