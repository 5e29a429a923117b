#include "plovix/components/timeline/provider/stored_tweets_timeline.h"

#include "ketrion/model/tweet_storage.h"
#include "platform/db/schema.h"
#include "platform/memory/return_memory.h"
#include "plovix/components/timeline/provider/timeline_page.h"
#include "plovix/core/preferences/storage_notices.h"
#include "plovix/core/services/error_handler.h"
#include "plovix/core/services/message_service.h"
#include "plovix/db/stored_tweets.h"

#include <QCoroFuture>
#include <QScopeGuard>
#include <QtConcurrent>

#include <chrono>

namespace plovix {

namespace {
constexpr auto kGetAllPause = std::chrono::seconds(5);
}  // namespace

// The pool's end waits for the parts still running, and for the match the
// first screen's parts wait for; they hold nothing of the container's.
const platform::state::Provider<std::shared_ptr<QThreadPool>> localSearchWorkersProvider(
    [](const platform::state::Ref&) { return std::make_shared<QThreadPool>(); });

StoredTweetsTimelineNotifier::StoredTweetsTimelineNotifier(platform::state::Ref ref,
                                                           StoredTweetsTexts texts)
    : TimelineNotifier(std::move(ref)), texts_(std::move(texts)) {}

bool StoredTweetsTimelineNotifier::hasStored() const {
  const auto stored = collection();
  return stored && !stored->filter().limit(1).findKeys().empty();
}

void StoredTweetsTimelineNotifier::keep(const TimelinePage& page) const {
  const auto stored = collection();
  if (!stored) return;
  const std::vector<ConsumedTweet> items(page.items.begin(), page.items.end());
  const auto notices = ref().read(storageNoticesProvider);
  const auto kept = keepPage(*stored, items, clock(), [notices](const std::exception& e) {
    const auto* failure = dynamic_cast<const platform::db::DatabaseError*>(&e);
    if (failure && (failure->kind() == platform::db::DatabaseErrorKind::full ||
                    failure->kind() == platform::db::DatabaseErrorKind::diskFull))
      notices->tellOnce(QString::fromUtf8(e.what()));
  });
  // Once a run: each page after it would fail the same way.
  if (kept.full) notices->tellOnce(kept.fullText);
  // Once a run too: another program holds the database, and they wait.
  if (kept.waiting > 0) notices->tellOnce(waitingText());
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

namespace {
// A failure met on a worker, thrown here; damage to the file is told first.
[[noreturn]] void rethrowNotingDamage(std::exception_ptr error,
                                      const std::function<void()>& onDamage) {
  try {
    std::rethrow_exception(error);
  } catch (const platform::db::DatabaseError& e) {
    if (e.kind() == platform::db::DatabaseErrorKind::damaged) onDamage();
    throw;
  }
}

// The keys of the hits, found on a worker with the reader's connection.
struct Found {
  std::shared_ptr<const std::vector<int64_t>> keys;
  std::exception_ptr error;
};

QFuture<Found> startFinding(std::shared_ptr<const platform::db::TextReader> reader,
                            platform::db::QuerySpec search) {
  return QtConcurrent::run([reader = std::move(reader), search = std::move(search)] {
    Found f;
    try {
      f.keys = std::make_shared<const std::vector<int64_t>>(reader->findKeys(search));
    } catch (...) {
      f.error = std::current_exception();
    }
    return f;
  });
}

struct Converted {
  LocalSearchHits::Part part;
  std::exception_ptr error;
};

// Hits [from, from + n) of `keys`, cut at their end.
std::vector<int64_t> sliceOf(const std::vector<int64_t>& keys, qsizetype from, qsizetype n) {
  const qsizetype count = static_cast<qsizetype>(keys.size());
  if (from >= count) return {};
  const auto begin = keys.begin() + from;
  return std::vector<int64_t>(begin, begin + std::min(n, count - from));
}

// Hits read from the store's file, converted and dropped on the worker that
// runs this: each from its kept card, else rebuilt from its JSON. A tweet
// at a time: its records are dropped before the next is read, which reuses
// their memory.
Converted readAndConvert(const platform::db::TextReader* reader,
                         const std::vector<std::string>& json, const std::vector<int64_t>& keys,
                         const LocalSearchHits::Convert& convert) {
  Converted c;
  try {
    const ketrion::StoredTweetRun run;
    const auto add = [&c](LocalSearchHits::Part one) {
      c.part.tweets.append(std::move(one.tweets));
      c.part.blocked += one.blocked;
    };
    auto each = [&c, &convert, &add](std::string_view text) {
      // A damaged row costs itself: left out and counted, the part goes on.
      ConsumedTweet tweet = rebuildStoredTweetOrNote(text);
      if (!tweet) {
        ++c.part.unreadable;
        return;
      }
      add(convert.items({std::move(tweet)}));
    };
    auto card = [&convert, &add](std::string_view bytes) {
      auto one = convert.kept(bytes);
      if (!one) return false;
      add(std::move(*one));
      return true;
    };
    if (reader && convert.kept)
      reader->forEachCardOrUtf8Value(keys, card, each);
    else if (reader)
      reader->forEachUtf8Value(keys, each);
    else
      for (const std::string& text : json) each(text);
  } catch (...) {
    c.error = std::current_exception();
  }
  // The part's scratch was freed in this worker's heap.
  platform::returnFreedMemory();
  return c;
}

// What a search's parts tell beside their hits: damage to the file, and
// rows left out because they cannot be read.
struct PartNotes {
  std::function<void()> damage;
  std::function<void()> unreadable;
};

QCoro::Task<LocalSearchHits::Part> awaitPart(QFuture<Converted> converting, PartNotes notes) {
  Converted done = co_await converting;
  if (done.error) rethrowNotingDamage(done.error, notes.damage);
  if (done.part.unreadable > 0 && notes.unreadable) notes.unreadable();
  co_return std::move(done.part);
}

// A part of the hits on one of `workers`; a store kept in memory is read
// here. Without workers (the notifier is gone) nothing is read.
// `onDamage` hears damage met on the reader's own connection.
QCoro::Task<LocalSearchHits::Part> readHits(
    QThreadPool* workers, std::optional<platform::db::Collection<StoredTweet>> collection,
    std::shared_ptr<const platform::db::TextReader> reader, std::vector<int64_t> keys,
    LocalSearchHits::Convert convert, PartNotes notes) {
  if (!workers) co_return LocalSearchHits::Part{};
  std::vector<std::string> json;
  if (!reader && collection) json = readStoredTweetJson(*collection, keys);
  // Each step its own statement: a lambda made inside the awaited
  // expression was freed twice across the suspension by this compiler.
  QFuture<Converted> converting = QtConcurrent::run(
      workers,
      [reader = std::move(reader), keys = std::move(keys), json = std::move(json),
       convert = std::move(convert)] { return readAndConvert(reader.get(), json, keys, convert); });
  auto part = awaitPart(std::move(converting), std::move(notes));
  co_return co_await part;
}

// A part of the first screen, started with the match: its worker opens a
// connection of its own meanwhile, waits for the keys and reads its hits
// [from, from + n) at once, without a turn of the window's loop between.
QFuture<Converted> readAhead(QThreadPool* workers,
                             std::shared_ptr<const platform::db::TextReader> reader,
                             QFuture<Found> finding, qsizetype from, qsizetype n,
                             LocalSearchHits::Convert convert) {
  return QtConcurrent::run(workers, [workers, reader = std::move(reader), finding, from, n,
                                     convert = std::move(convert)]() mutable {
    std::vector<int64_t> keys;
    try {
      reader->openSpareLane();
      // Asleep meanwhile, it leaves its place in the pool to another search.
      workers->releaseThread();
      {
        const auto back = qScopeGuard([workers] { workers->reserveThread(); });
        finding.waitForFinished();
      }
      const Found found = finding.result();
      // The match's failure is told by the match.
      if (found.error || !found.keys) return Converted{};
      keys = sliceOf(*found.keys, from, n);
    } catch (...) {
      return Converted{{}, std::current_exception()};
    }
    if (keys.empty()) return Converted{};
    return readAndConvert(reader.get(), {}, keys, convert);
  });
}
}  // namespace

QCoro::Task<LocalSearchHits> StoredTweetsTimelineNotifier::search_local_db(
    QString query, LocalSearchHits::Ahead ahead) {
  LocalSearchHits hits;
  if (!hasStored()) {
    ref().read(messageServiceProvider).showInfoToast(texts_.loadAllFirst);
    co_return hits;
  }
  // The match runs on a worker, on the narrow index of the texts and the
  // reader's own connection; the hits' JSON is then read and rebuilt a part
  // at a time on the workers, so a search over tens of thousands of kept
  // tweets leaves the window alone. A store kept in memory has no reader
  // and is matched here.
  const auto alive = ticket();
  const auto stored = collection();
  auto reader = storedTweetJsonReader(*stored);
  const auto onDamage = platform::guarded(alive, [this] {
    if (auto c = collection()) c->database().reportDamage();
  });
  // Told once a run: the rows stay as they are, and each search meets them.
  const PartNotes notes{onDamage, platform::guarded(alive, [this] {
                          ref().read(storageNoticesProvider)->tellOnce(unreadableKeptText());
                        })};
  std::shared_ptr<const std::vector<int64_t>> keys;
  if (reader) {
    QFuture<Found> finding = startFinding(reader, storedTweetSearch(*stored, query));
    std::vector<QFuture<Converted>> early;
    if (ahead.convert.items) {
      QThreadPool* workers = ref().read(localSearchWorkersProvider).get();
      qsizetype from = 0;
      for (const qsizetype n : ahead.sizes) {
        early.push_back(readAhead(workers, reader, finding, from, n, ahead.convert));
        from += n;
      }
    }
    Found found = co_await finding;
    if (!alive) co_return hits;
    if (found.error) rethrowNotingDamage(found.error, onDamage);
    keys = std::move(found.keys);
    for (auto& part : early) hits.ahead.push_back(awaitPart(std::move(part), notes));
  } else {
    keys = std::make_shared<const std::vector<int64_t>>(findStoredTweetKeys(*stored, query));
  }
  hits.count = static_cast<qsizetype>(keys->size());
  // The store is asked again for each part read here: it is the one of the
  // moment, never one gone meanwhile.
  hits.read = [alive, this, keys, reader, notes](qsizetype from, qsizetype n,
                                                 LocalSearchHits::Convert convert) {
    // Nothing is read for a notifier gone meanwhile.
    auto store = alive ? collection() : std::nullopt;
    QThreadPool* workers = alive ? ref().read(localSearchWorkersProvider).get() : nullptr;
    return readHits(workers, reader ? std::nullopt : store, reader, sliceOf(*keys, from, n),
                    std::move(convert), notes);
  };
  co_return hits;
}

void StoredTweetsTimelineNotifier::submitSearch(const QString& text) {
  if (!hasStored()) {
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
