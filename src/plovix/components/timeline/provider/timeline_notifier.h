#pragma once
// The engine every tweet timeline is built on: first load, reload with or
// without the reading position, paging to older tweets, the local search and
// the page pipeline (block lists, mute keywords, the timeline filter, the
// conversion on a worker). A timeline supplies only its page request and a
// few hooks. State changes happen on the UI thread only, and a result that
// arrives after dispose or after a newer reload is dropped.

#include "platform/async/lifetime.h"
#include "platform/logging/logger.h"
#include "platform/prefs/preferences.h"
#include "platform/state/core.h"
#include "platform/state/state_notifier.h"
#include "plovix/components/timeline/filter/model/timeline_filter.h"
#include "plovix/components/timeline/model/timeline_state.h"
#include "plovix/components/timeline/provider/request_lock.h"

#include <QCoroTask>
#include <QSet>

#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace plovix {

class SharedUsers;

// What a local search found: how many hits, and a reader of a part of them,
// so that a long list of hits shows its first screen at once and fills in
// behind it.
struct LocalSearchHits {
  // A part of the hits as the timeline shows it.
  struct Part {
    QList<LegacyTweetData> tweets;
    qsizetype blocked = 0;     // left out: by authors on an open block list
    qsizetype unreadable = 0;  // left out: kept rows that cannot be read
  };
  using Item = std::shared_ptr<const ketrion::TweetApiUtils>;
  // Run on the worker that read the hits, in hit order; what they make is
  // dropped there: records freed on the thread that made them cost no heap
  // locks. Each throws `Stopped` once its search has ended, which ends the
  // part.
  struct Convert {
    // Items rebuilt from their stored JSON.
    std::function<Part(QList<Item> items)> items;
    // A hit from its kept card (plovix/db/kept_card.h), through the same
    // checks; none when the card does not read, and the hit is then read
    // from its JSON. Unset: every hit is (a filter is in force, which a card
    // does not carry what for).
    std::function<std::optional<Part>(std::string_view card)> kept;
  };
  struct Stopped {};
  qsizetype count = 0;
  // Hits [from, from + n) read and converted; a hit that cannot be read is
  // left out and counted, and the user told once a run. Fails when the
  // file cannot be read.
  std::function<QCoro::Task<Part>(qsizetype from, qsizetype n, Convert convert)> read;
  // The first parts, asked for with the search: hits [0, sizes[0]), then
  // the next sizes[1], and so on, each read as soon as the hits are known.
  struct Ahead {
    Convert convert;
    std::vector<qsizetype> sizes;
  };
  // Those parts, in order, where the search started them; a part past the
  // last hit is empty.
  std::deque<QCoro::Task<Part>> ahead;
};

struct TimelineLoadOptions {
  bool clearPrevious = false;
  bool isDisorderedTimeline = false;
};

class TimelineNotifier : public platform::state::StateNotifier<TimelineState>,
                         public platform::LoggerMixin {
 public:
  using Item = std::shared_ptr<const ketrion::TweetApiUtils>;

  using LoadOptions = TimelineLoadOptions;

  explicit TimelineNotifier(platform::state::Ref ref);
  ~TimelineNotifier() override;

  // Builds a timeline and wires it to the filter store; the hooks are
  // virtual, so this cannot happen inside the constructor.
  template <class N, class... A>
  static std::shared_ptr<N> create(const platform::state::Ref& ref, A&&... args) {
    auto notifier = std::make_shared<N>(ref, std::forward<A>(args)...);
    notifier->attach();
    return notifier;
  }

  // Does something only while the state is `initial`.
  QCoro::Task<void> loadInitial(bool isDisorderedTimeline = false);
  // Reloads the newest page.
  QCoro::Task<void> load(LoadOptions options = {});
  // Appends the page after the bottom cursor; at most once a second. A page
  // that fails leaves the tweets and cursors as they were, marked olderFailed.
  QCoro::Task<void> loadOlder();
  // True while the one-second lock would refuse loadOlder().
  [[nodiscard]] bool pagingThrottled() const { return lock_.held(); }
  // Calls `f` as that lock frees.
  void whenPagingFree(std::function<void()> f) { lock_.whenFree(std::move(f)); }
  QCoro::Task<void> searchLocalTweets(QString query);
  // Whether the state is a local search's, which answers in tens of
  // milliseconds: its loading state is seldom seen for long.
  [[nodiscard]] bool localSearchRunning() const { return localSearchRunning_; }

  // Ids of the page's authors that are on an open block list.
  QList<QString> getBlackUserId(const QList<Item>& items) const;
  QList<QString> visibleTweetIds() const { return {}; }
  // The filter held since the last filter change.
  const std::optional<TimelineFilter>& filter() const { return filter_; }

  // The filter in force for this timeline.
  virtual std::optional<TimelineFilter> currentFilter() const { return std::nullopt; }

  void dispose() override;

  // Whether a first load returns to the last reading point (what the
  // position settings and the stored point say) rather than loading plainly.
  static bool returnsToReadingPoint(bool restorePosition, qint64 restoreId, const QString& cursor) {
    return restorePosition && restoreId != 0 && !cursor.isEmpty();
  }

 protected:
  // One page; a cursor that is none or "" asks for the newest page.
  virtual QCoro::Task<TimelinePage> request(std::optional<QString> cursor,
                                            QList<QString> visibleTweetIds) = 0;
  virtual std::optional<QVariant> buildCustomData(const QList<LegacyTweetData>& tweets) const;
  virtual bool restoreInitialPosition() const { return false; }
  virtual bool restoreRefreshPosition() const { return false; }
  virtual qint64 restoredTweetId() const { return 0; }
  virtual QString topCursor() const { return {}; }
  // The stored tweets whose text contains the query; none by default.
  virtual QCoro::Task<LocalSearchHits> search_local_db(QString query, LocalSearchHits::Ahead ahead);

  const platform::state::Ref& ref() const { return ref_; }
  const platform::Preferences& preferences() const { return prefs_; }
  platform::Clock& clock() const;
  // Sets a copy of `data` when the state is exactly `data`.
  template <class F>
  void updateData(F&& change) {
    const auto* d = state().asData();
    if (!d) return;
    TimelineData next = *d;
    change(next);
    setState(TimelineState::data(std::move(next)));
  }

 private:
  struct Pipelined {
    // The cursors; none when it never arrived. Its items go to the worker,
    // which frees them: what is kept of them is said below.
    std::optional<TimelinePage> page;
    bool hadItems = false;
    std::optional<QString> lastItemId;             // the legacy id of the last item's tweet
    std::optional<QList<LegacyTweetData>> tweets;  // none on failure
    std::exception_ptr failure;
    qsizetype blocked = 0;  // tweets by authors on an open block list
  };
  // The open block lists' ids and their members (list id + author id).
  struct BlockLists {
    QList<QString> listIds;
    QSet<QString> members;
  };
  struct Since {
    QList<LegacyTweetData> tweets;
    QString topCursor, bottomCursor;
  };

  void attach();
  void onFilterStoreChanged();
  QCoro::Task<Pipelined> pipeline(QCoro::Task<TimelinePage> source,
                                  platform::Lifetime::Ticket ticket);
  // What cannot be read is printed: the lists read so far count.
  BlockLists readBlockLists() const;
  static QList<QString> blockedIn(const BlockLists& lists, const QList<Item>& items);
  // "remove N tweets by block", when N is above 0.
  void tellBlocked(qsizetype count) const;
  QCoro::Task<void> loadAndRestore(qint64 restoreId, QString topCursor,
                                   QList<QString> visibleTweetIds, bool isDisorderedTimeline,
                                   platform::Lifetime::Ticket ticket);
  QCoro::Task<Since> loadTweetsSince(QString topCursor, QList<QString> visibleTweetIds,
                                     platform::Lifetime::Ticket ticket);
  QList<QString> muteKeywords() const;
  // The state a newest page (or local search) gives: error, noData or data.
  void applyNewest(Pipelined result, bool withCustomData);

  platform::state::Ref ref_;
  platform::Preferences prefs_;
  RequestLock lock_;
  std::optional<TimelineFilter> filter_;
  // The users of the tweets listed, one value per author; a new list starts
  // a new table, so it holds no author only dropped tweets named.
  std::shared_ptr<SharedUsers> users_;
  platform::Lifetime lifetime_;
  bool localSearchRunning_ = false;
  quint64 localSearches_ = 0;
};

// The restore index: the position of the first tweet at or below the
// restore id (exactly it when disordered), else of the last numeric id.
std::optional<int> restoreIndexOf(const QList<LegacyTweetData>& tweets, qint64 restoreId,
                                  bool isDisorderedTimeline);

}  // namespace plovix
