#pragma once
// Three timelines of one user, keyed by the user's id: the tweets (kept in
// the local collection of own tweets, searchable there), the media tweets
// and the tweets with replies.

#include "platform/state/family.h"
#include "plovix/components/timeline/provider/timeline_notifier.h"

namespace plovix {

class UserTimelineNotifier : public TimelineNotifier {
 public:
  UserTimelineNotifier(platform::state::Ref ref, QString userId);

  const QString& userId() const { return userId_; }
  const QString& searchQuery() const { return query_; }
  void setSearchQuery(QString query) { query_ = std::move(query); }
  // Walks every page into the collection, 5 s apart; a failing page fails it.
  QCoro::Task<void> GetAll();
  // Empties the query only; the timeline keeps what it shows.
  void clear() { query_.clear(); }

  std::optional<TimelineFilter> currentFilter() const override;

 protected:
  QCoro::Task<TimelinePage> request(std::optional<QString> cursor,
                                    QList<QString> visibleTweetIds) override;
  QCoro::Task<TimelinePage> search_local_db(QString query) override;

 private:
  void keep(const TimelinePage& page) const;

  QString userId_;
  QString query_;
};

class UserMediaTimelineNotifier : public TimelineNotifier {
 public:
  UserMediaTimelineNotifier(platform::state::Ref ref, QString userId)
      : TimelineNotifier(std::move(ref)), userId_(std::move(userId)) {}
  const QString& userId() const { return userId_; }

 protected:
  QCoro::Task<TimelinePage> request(std::optional<QString> cursor,
                                    QList<QString> visibleTweetIds) override;

 private:
  QString userId_;
};

class UserRepliesTimelineNotifier : public TimelineNotifier {
 public:
  UserRepliesTimelineNotifier(platform::state::Ref ref, QString userId)
      : TimelineNotifier(std::move(ref)), userId_(std::move(userId)) {}
  const QString& userId() const { return userId_; }

 protected:
  QCoro::Task<TimelinePage> request(std::optional<QString> cursor,
                                    QList<QString> visibleTweetIds) override;

 private:
  QString userId_;
};

template <class N>
using TimelineFamily = platform::state::Family<platform::state::StateNotifierProvider<N>, QString>;

extern const TimelineFamily<UserTimelineNotifier> userTimelineProvider;
extern const TimelineFamily<UserMediaTimelineNotifier> userMediaTimelineProvider;
extern const TimelineFamily<UserRepliesTimelineNotifier> userRepliesTimelineProvider;

}  // namespace plovix
