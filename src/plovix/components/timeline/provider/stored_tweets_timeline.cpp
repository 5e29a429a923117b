#include "plovix/components/timeline/provider/stored_tweets_timeline.h"

#include "platform/db/schema.h"
#include "plovix/components/timeline/provider/timeline_page.h"
#include "plovix/core/preferences/storage_notices.h"
#include "plovix/core/services/error_handler.h"
#include "plovix/core/services/message_service.h"
#include "plovix/db/stored_tweets.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include <chrono>

namespace plovix {

namespace {
constexpr auto kGetAllPause = std::chrono::seconds(5);
}  // namespace

StoredTweetsTimelineNotifier::StoredTweetsTimelineNotifier(platform::state::Ref ref,
                                                           StoredTweetsTexts texts)
    : TimelineNotifier(std::move(ref)), texts_(std::move(texts)) {}

int StoredTweetsTimelineNotifier::storedCount() const {
  const auto stored = collection();
  return stored ? static_cast<int>(stored->count()) : 0;
}

void StoredTweetsTimelineNotifier::keep(const TimelinePage& page) const {
  const auto stored = collection();
  if (!stored) return;
  const std::vector<ConsumedTweet> items(page.items.begin(), page.items.end());
  const auto kept = keepPage(*stored, items, clock());
  // Once a run: each page after it would fail the same way.
  if (kept.full) ref().read(storageNoticesProvider)->tellOnce(kept.fullText);
}

QCoro::Task<TimelinePage> StoredTweetsTimelineNotifier::request(std::optional<QString> cursor,
                                                                QList<QString>) {
  auto alive = ticket();
  auto pending = fetch(cursor);
  TimelinePage page = co_await pending;
  if (!alive) co_return page;
  keep(page);
  traceRequest(log(), cursor, page);
  co_return page;
}

QCoro::Task<TimelinePage> StoredTweetsTimelineNotifier::search_local_db(QString query) {
  TimelinePage page;
  if (storedCount() == 0) {
    ref().read(messageServiceProvider).showInfoToast(texts_.loadAllFirst);
    co_return page;
  }
  // The match in SQL here; the rebuilding of every hit on a worker, so a
  // search over tens of thousands of kept tweets leaves the window alone.
  struct Rebuilt {
    std::vector<ConsumedTweet> tweets;
    std::exception_ptr error;
  };
  std::vector<QString> json = findStoredTweetJson(*collection(), query);
  QFuture<Rebuilt> rebuilt = QtConcurrent::run([json = std::move(json)] {
    Rebuilt r;
    try {
      r.tweets = rebuildStoredTweets(json);
    } catch (...) {
      r.error = std::current_exception();
    }
    return r;
  });
  const Rebuilt found = co_await rebuilt;
  if (found.error) std::rethrow_exception(found.error);
  for (const auto& item : found.tweets) page.items.append(item);
  co_return page;
}

void StoredTweetsTimelineNotifier::submitSearch(const QString& text) {
  if (storedCount() == 0) {
    ref().read(messageServiceProvider).showInfoToast(texts_.downloadAllFirst);
    return;
  }
  query_ = text;
  if (!text.isEmpty()) searchLocalTweets(text);
}

QCoro::Task<bool> StoredTweetsTimelineNotifier::GetAll() {
  auto alive = ticket();
  // Held here: the overlay closes even when the notifier goes meanwhile.
  const MessageService messages = ref().read(messageServiceProvider);
  QString cursor;
  int total = 0;
  std::exception_ptr failure;
  try {
    for (;;) {
      auto pending = request(cursor, {});
      const TimelinePage page = co_await pending;
      if (!alive) break;
      if (page.items.isEmpty() || page.bottomCursor.isEmpty() || page.bottomCursor == cursor)
        co_return true;
      log().fine(texts_.bottomCursorLine + page.bottomCursor);
      total += static_cast<int>(page.items.size());
      messages.showLoading(QStringLiteral("loading %1").arg(total));
      auto pause = clock().sleep(kGetAllPause);
      co_await pause;
      if (!alive) break;
      cursor = page.bottomCursor;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // The overlay would otherwise block the window for good.
  auto close = messages.closeShowLoading();
  co_await close;
  if (alive) twitterErrorHandler(ref(), failure);
  co_return false;
}

}  // namespace plovix
