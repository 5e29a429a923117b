#pragma once
// The one view of a timeline: its body follows the state (placeholders,
// tweets, the empty message, the error with retry), older tweets load near
// the end, a pull at the top (drag, finger or touchpad), F5 and the refresh
// control reload, a scroll-to-top button counts the tweets above the reading
// position, and the tweet being read is reported to the host a second after
// each layout. A list that changes under a drag or a fling stops it, unless
// the "scroll_speed" preference says otherwise.

#include "platform/async/lifetime.h"
#include "platform/state/container.h"
#include "plovix/components/timeline/provider/timeline_notifier.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace qel {
class AnimatedNumber;
class LazyList;
class ListGestures;
class LoadMoreHandler;
class PullToRefresh;
class QelAnimatedSwitcher;
class ScrollToTop;
}  // namespace qel

namespace plovix {

// Builds one tweet's item: (tweet, index, performance flag).
using TimelineTweetBuilder = std::function<QWidget*(const LegacyTweetData&, int, bool)>;
// Each body gets new widgets: a widget lives in one place.
using TimelineItems = std::function<QList<QWidget*>()>;

struct TimelineOptions {
  QString listKey;
  TimelineTweetBuilder tweetBuilder;  // a tweet card when empty
  TimelineItems leadingItems;
  TimelineItems trailingItems;
  std::optional<double> refreshIndicatorOffset;
  std::optional<double> scrollToTopOffset;
  std::function<void()> onChangeFilter;
  std::function<void(const LegacyTweetData&, const QString& top, const QString& bottom)>
      onChangeVisibleTweet;
  bool performanceMode = true;
};

// The load-more call of a timeline view. A page the one-second paging lock
// refuses is asked for again once it frees: a reader already at the end
// has no scroll left to ask with. A page that failed ends the call as
// failed, so only the reader (a scroll, the retry) asks for it again.
QCoro::Task<void> loadOlderOrRecheck(std::shared_ptr<TimelineNotifier> notifier,
                                     QPointer<qel::LoadMoreHandler> handler);

// The global "scroll_speed" preference, read when asked.
std::function<qint64()> scrollSpeedOf(platform::state::ProviderContainer& container);

class Timeline : public QWidget {
  Q_OBJECT
 public:
  // `keepAlive` holds the provider while the view shows it.
  Timeline(std::shared_ptr<TimelineNotifier> notifier,
           platform::state::ProviderSubscription keepAlive, TimelineOptions options,
           platform::Clock& clock, std::function<qint64()> scrollSpeed = {},
           QWidget* parent = nullptr);
  ~Timeline() override;

  // Watches the provider and builds the view over its notifier.
  template <class P>
  static Timeline* of(platform::state::ProviderContainer& container, const P& provider,
                      TimelineOptions options, QWidget* parent = nullptr) {
    auto keepAlive = container.listen(provider, [](const auto&) {});
    return new Timeline(container.read(provider.notifier()), std::move(keepAlive),
                        std::move(options), container.clock(), scrollSpeedOf(container), parent);
  }

  qel::LazyList* list() const { return list_; }
  int newestVisibleIndex() const { return newestVisibleIndex_; }
  // The count on the scroll-to-top button.
  qel::AnimatedNumber* counter() const { return counter_; }
  qel::ListGestures* gestures() const { return gestures_; }
  qel::PullToRefresh* pullToRefresh() const { return pull_; }
  // Fades between the bodies (placeholders, list, empty message, error).
  qel::QelAnimatedSwitcher* switcher() const { return switcher_; }
  bool refreshing() const;
  // Pull-to-refresh: a reload keeping the position where the timeline does,
  // the indicator spinning until it ends.
  QCoro::Task<void> refresh();

 private:
  void onState(const TimelineState& state);
  void showState(const TimelineState& state);
  // A local search's loading state keeps the list's look for a moment (see
  // the .cpp); true when it is held back.
  bool holdLoadingLook(const TimelineState& state);
  // The state shows other tweets, or another kind of body, than the list.
  bool listChangesWith(const TimelineState& state) const;
  void rebuildBody(const TimelineState& state);
  void updateItems(const TimelineState& state);
  void onLayout(int first);
  void placeOverlays();
  QList<QWidget*> items(const TimelineItems& make) const;

  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  // F5 is heard in the whole window; the timeline on screen refreshes.
  void watchWindow();
  bool onScreen() const;

  std::shared_ptr<TimelineNotifier> notifier_;
  platform::state::ProviderSubscription keepAlive_;
  TimelineOptions options_;
  platform::Clock& clock_;
  std::function<qint64()> scrollSpeed_;
  platform::Lifetime lifetime_;
  int listenerId_ = -1;

  qel::LazyList* list_ = nullptr;
  qel::LoadMoreHandler* loadMore_ = nullptr;
  qel::QelAnimatedSwitcher* switcher_ = nullptr;
  qel::ScrollToTop* scrollToTop_ = nullptr;
  qel::AnimatedNumber* counter_ = nullptr;
  qel::ListGestures* gestures_ = nullptr;
  qel::PullToRefresh* pull_ = nullptr;
  QList<LegacyTweetData> shown_;
  std::optional<TimelineState::Kind> bodyKind_;
  bool bodyCanLoadMore_ = false;
  bool bodyOlderFailed_ = false;
  int newestVisibleIndex_ = 0;
  bool tweetsShown_ = false;
  platform::TimerHandle loadingLook_;
  QPointer<QWidget> window_;
};

}  // namespace plovix
