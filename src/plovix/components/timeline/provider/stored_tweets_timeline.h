#pragma once
// Timelines that keep every tweet they load in a local collection of stored
// tweets (bookmarks, likes): each tweet stored once, the stored tweets
// searched offline, and a walk over every page that fills the collection.

#include "platform/db/collection.h"
#include "plovix/components/timeline/provider/timeline_notifier.h"
#include "plovix/db/model/stored_tweet.h"

#include <QThreadPool>

#include <memory>

namespace plovix {

// The workers that read the hits of a local search: the first screen's
// pictures are decoded on the shared ones meanwhile, not behind thousands
// of hits. Owned by the container, which waits for them as it goes.
extern const platform::state::Provider<std::shared_ptr<QThreadPool>> localSearchWorkersProvider;

// The user-facing texts that set the collections apart.
struct StoredTweetsTexts {
  QString loadAllFirst;      // the local search found an empty collection
  QString downloadAllFirst;  // the search field found an empty collection
  QString bottomCursorLine;  // printed before each cursor of the walk
};

class StoredTweetsTimelineNotifier : public TimelineNotifier {
 public:
  StoredTweetsTimelineNotifier(platform::state::Ref ref, StoredTweetsTexts texts);

  const QString& searchQuery() const { return query_; }
  // Empties the query only; the timeline keeps what it shows.
  void clear() { query_.clear(); }
  // The search field's submit: nothing stored yet asks to download first;
  // otherwise the text becomes the query and, unless empty, is searched.
  void submitSearch(const QString& text);
  // Walks every page into the collection, 5 s apart on the clock, with the
  // running count on the loading overlay. A failing page closes the
  // overlay and goes to the error handler; what was stored stays. Answers
  // whether the walk ran to its end.
  QCoro::Task<bool> GetAll();

  const StoredTweetsTexts& texts() const { return texts_; }
  // The collection; none without a local database.
  virtual std::optional<platform::db::Collection<StoredTweet>> collection() const = 0;

 protected:
  // The page from the service; the base stores it.
  virtual QCoro::Task<TimelinePage> fetch(std::optional<QString> cursor) = 0;
  QCoro::Task<TimelinePage> request(std::optional<QString> cursor,
                                    QList<QString> visibleTweetIds) override;
  QCoro::Task<LocalSearchHits> search_local_db(QString query,
                                               LocalSearchHits::Ahead ahead) override;

 private:
  void keep(const TimelinePage& page) const;
  // Whether anything is kept: one row read, not every row counted.
  bool hasStored() const;

  StoredTweetsTexts texts_;
  QString query_;
};

}  // namespace plovix
