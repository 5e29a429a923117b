#pragma once
// The bookmarks of the signed-in user and the likes of a user, each kept in
// its local collection as it loads.

#include "platform/state/family.h"
#include "plovix/components/timeline/provider/stored_tweets_timeline.h"

namespace plovix {

class BookMarksTimelineNotifier : public StoredTweetsTimelineNotifier {
 public:
  explicit BookMarksTimelineNotifier(platform::state::Ref ref);
  std::optional<platform::db::Collection<StoredTweet>> collection() const override;

 protected:
  QCoro::Task<TimelinePage> fetch(std::optional<QString> cursor) override;
};

class LikesTimelineNotifier : public StoredTweetsTimelineNotifier {
 public:
  LikesTimelineNotifier(platform::state::Ref ref, QString userId);
  const QString& userId() const { return userId_; }
  std::optional<platform::db::Collection<StoredTweet>> collection() const override;

 protected:
  QCoro::Task<TimelinePage> fetch(std::optional<QString> cursor) override;

 private:
  QString userId_;
};

// Keyed by the signed-in user's id.
extern const platform::state::Family<
    platform::state::StateNotifierProvider<BookMarksTimelineNotifier>, QString>
    bookMarksTimelineProvider;
// Keyed by the id of the user whose likes it shows.
extern const platform::state::Family<platform::state::StateNotifierProvider<LikesTimelineNotifier>,
                                     QString>
    likesTimelineProvider;

}  // namespace plovix
