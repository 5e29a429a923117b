#include "plovix/components/timeline/widgets/home_timeline_view.h"

#include "plovix/components/home/widgets/home_app_bar.h"
#include "plovix/components/settings/model/general_preferences.h"
#include "plovix/components/timeline/provider/home_timeline_provider.h"
#include "plovix/components/tweet/widgets/tweet_icons.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/spacers.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>

namespace plovix {

namespace {

class TopActions : public QWidget {
 public:
  explicit TopActions(platform::state::ProviderContainer& container) {
    auto* row = new QHBoxLayout(this);
    const int base = 8;
    row->setContentsMargins(base, base, base, 0);
    auto notifier = container.read(homeTimelineProvider.notifier());
    std::weak_ptr<HomeTimelineNotifier> weak = notifier;
    auto* icon =
        new TweetIcon(icons::material(QStringLiteral("refresh")), 20, palette().text().color());
    refresh_ = qel::QelButton::card(icon, nullptr, [this, weak] {
      if (auto* scope = qel::UserScrollDirection::of(this)) scope->resetToIdle();
      if (auto n = weak.lock()) n->load({.clearPrevious = true});
    });
    refresh_->setObjectName(QStringLiteral("refresh"));
    row->addWidget(refresh_);
    row->addStretch(1);
    row->addWidget(qel::smallHorizontalSpacer());
    subscription_ = container.listen(
        homeTimelineProvider,
        [this](const TimelineState& s) { refresh_->setEnabled(!s.tweets().isEmpty()); }, true);
  }

 private:
  QWidget* refresh_ = nullptr;
  platform::state::ProviderSubscription subscription_;
};

TimelineOptions homeOptions(platform::state::ProviderContainer& container, const char* key,
                            HomeTabOffsets offsets) {
  const bool bottomAppBar = container.read(generalPreferencesProvider).bottomAppBar;
  TimelineOptions o;
  o.listKey = QString::fromLatin1(key);
  o.leadingItems = [&container, bottomAppBar] {
    return QList<QWidget*>{new HomeTopSliverPadding(bottomAppBar),
                           homeTimelineTopActions(container)};
  };
  o.trailingItems = [bottomAppBar] {
    return QList<QWidget*>{new HomeBottomSliverPadding(bottomAppBar)};
  };
  o.refreshIndicatorOffset = offsets.refreshIndicatorOffset;
  o.scrollToTopOffset = offsets.scrollToTopOffset;
  o.performanceMode = container.read(generalPreferencesProvider).timeLinePerformanceMode;
  return o;
}

}  // namespace

QWidget* homeTimelineTopActions(platform::state::ProviderContainer& container) {
  return new TopActions(container);
}

Timeline* homeTimeline(platform::state::ProviderContainer& container, HomeTabOffsets offsets,
                       std::function<void()> onChangeFilter, QWidget* parent) {
  auto o = homeOptions(container, "home_timeline", offsets);
  o.onChangeFilter = std::move(onChangeFilter);
  auto notifier = container.read(homeTimelineProvider.notifier());
  std::weak_ptr<HomeTimelineNotifier> weak = notifier;
  o.onChangeVisibleTweet = [weak](const LegacyTweetData& tweet, const QString&, const QString&) {
    if (auto n = weak.lock()) n->addVisibleTweetIds(tweet.id());
  };
  auto* view = Timeline::of(container, homeTimelineProvider, std::move(o), parent);
  QTimer::singleShot(0, view, [weak] {
    if (auto n = weak.lock()) n->loadInitial(true);
  });
  return view;
}

Timeline* followingTimeline(platform::state::ProviderContainer& container, HomeTabOffsets offsets,
                            QWidget* parent) {
  auto* view = Timeline::of(container, followingTimelineProvider,
                            homeOptions(container, "following_timeline", offsets), parent);
  std::weak_ptr<FollowingTimelineNotifier> weak =
      container.read(followingTimelineProvider.notifier());
  QTimer::singleShot(0, view, [weak] {
    if (auto n = weak.lock()) n->loadInitial();
  });
  return view;
}

}  // namespace plovix
