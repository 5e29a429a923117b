#pragma once
// The home ("For You") and following timelines of the home page's first
// tabs. Home reports the tweets the user has seen back to the service and
// takes tweets posted or deleted in this run.

#include "ketrion/ketrion.h"
#include "platform/async/lifetime.h"
#include "platform/state/providers.h"
#include "plovix/components/timeline/provider/timeline_notifier.h"

#include <QCoroTask>
#include <QSet>

#include <memory>
#include <optional>

namespace plovix {

// The two home tabs restore to the same per-account reading point.
class HomeTabTimelineNotifier : public TimelineNotifier {
 public:
  using TimelineNotifier::TimelineNotifier;

 protected:
  qint64 restoredTweetId() const override;
  QString topCursor() const override;
};

class HomeTimelineNotifier : public HomeTabTimelineNotifier {
 public:
  using HomeTabTimelineNotifier::HomeTabTimelineNotifier;

  // A posted tweet goes first; a reply is not inserted.
  void addTweet(const LegacyTweetData& tweet);
  // A deleted tweet leaves the list; a deleted reply stays.
  void removeTweet(const LegacyTweetData& tweet);
  // The id of the tweet being read, once.
  void addVisibleTweetIds(const QString& id);

  std::optional<TimelineFilter> currentFilter() const override;

 protected:
  QCoro::Task<TimelinePage> request(std::optional<QString> cursor,
                                    QList<QString> visibleTweetIds) override;
  bool restoreInitialPosition() const override;
  bool restoreRefreshPosition() const override;

 private:
  // The ids of `seenList_`, which shares the state's list while it holds.
  QList<QString> seenList_;
  QSet<QString> seenIds_;
};

class FollowingTimelineNotifier : public HomeTabTimelineNotifier {
 public:
  using HomeTabTimelineNotifier::HomeTabTimelineNotifier;

  std::optional<TimelineFilter> currentFilter() const override;

 protected:
  QCoro::Task<TimelinePage> request(std::optional<QString> cursor,
                                    QList<QString> visibleTweetIds) override;
  bool restoreInitialPosition() const override;
  bool restoreRefreshPosition() const override;
};

// The home timeline's first page, asked as soon as a session's client is
// built, while the signed-in user is still being read: the home timeline's
// first load takes it instead of asking again. Started once per session.
class HomeTimelineHeadStart {
 public:
  using Page = std::shared_ptr<const ketrion::TweetListApiUtilsResponse>;
  using Arrived = std::function<void(const ketrion::TweetListApiUtilsResponse&)>;
  // Asks the first page (no cursor, no seen tweets) unless it was asked;
  // `arrived` hears of the page as soon as it is read, unless this head
  // start (its session) is gone by then.
  void start(const ketrion::KetrionClient& client, Arrived arrived = {});
  // The page asked, for the first load only; nothing once taken or when
  // none was asked.
  std::optional<QCoro::Task<Page>> take();
  // Whether a page asked is waiting to be taken.
  bool holdsPage() const { return page_.has_value(); }

 private:
  bool started_ = false;
  std::optional<QCoro::Task<Page>> page_;
  // The request runs on after its session ends: its hook must not.
  platform::Lifetime lifetime_;
};

// One per session: it goes with the session's client.
extern const platform::state::Provider<std::shared_ptr<HomeTimelineHeadStart>>
    homeTimelineHeadStartProvider;

// Asks the session's first home page now, when the home timeline's first
// load will be a plain one (not a return to the last reading point). Its
// first tweets' author pictures are asked as soon as it comes, at the size
// the cards draw them: built later, the cards find them in memory and show
// them with their first frame.
void startHomeTimelineEarly(const platform::state::Ref& ref, const ketrion::KetrionClient& client);

extern const platform::state::StateNotifierProvider<HomeTimelineNotifier> homeTimelineProvider;
extern const platform::state::StateNotifierProvider<FollowingTimelineNotifier>
    followingTimelineProvider;

}  // namespace plovix
