/*
 * Turns an answer of the tweet API client into the page the timeline engine works on, and converts
 * ids and cursors into the standard strings the client takes. A request passes its cursor through
 * cursorArgument, awaits the call and gives the answer to timelinePageOf; traceRequest can then
 * log the two together. The functions share no state.
 */
#include "plovix/components/timeline/provider/timeline_page.h"

#include "ketrion/model/tweet.h"
#include "ketrion_generated/model/tweet_legacy.h"
#include "platform/logging/logger.h"

namespace plovix {

namespace {
// A missing cursor gives a null QString, which compares equal to "", so test the result with
// isEmpty().
QString cursorValue(const std::shared_ptr<const ketrion_generated::TimelineTimelineCursor>& c) {
  return c ? QString::fromStdString(c->value()) : QString();
}
}  // namespace

TimelinePage timelinePageOf(
    const std::shared_ptr<const ketrion::TweetListApiUtilsResponse>& response) {
  TimelinePage page;
  // A null response gives the default page instead of failing; callers cannot tell it from an
  // answer with neither data nor cursors.
  if (!response) return page;
  if (const auto& data = response->data()) {
    page.items.reserve(static_cast<qsizetype>(data->size()));
    // Null entries are passed on, so whoever reads the items has to check them, as traceRequest
    // does.
    for (const auto& item : *data) page.items.append(item);
  }
  if (const auto& cursor = response->cursor()) {
    page.topCursor = cursorValue(cursor->top());
    page.bottomCursor = cursorValue(cursor->bottom());
  }
  return page;
}

std::vector<std::string> toStdStrings(const QList<QString>& ids) {
  std::vector<std::string> out;
  out.reserve(ids.size());
  for (const auto& id : ids) out.push_back(id.toStdString());
  return out;
}

// The result always holds a value: no cursor becomes "", and "abc" stays "abc".
std::optional<std::string> cursorArgument(const std::optional<QString>& cursor) {
  return cursor.value_or(QString()).toStdString();
}

void traceRequest(const platform::Logger& log, const std::optional<QString>& cursor,
                  const TimelinePage& page) {
  // Tested first, so that a disabled level costs no walk over the items and no string conversions.
  if (!log.isLoggable(platform::LogLevel::fine)) return;
  const QString separator(40, QLatin1Char('-'));
  log.fine(QStringLiteral("request cursor: ") + cursor.value_or(QString()));
  for (const auto& item : page.items) {
    if (!item || !item->tweet() || !item->tweet()->legacy()) continue;
    const auto& legacy = *item->tweet()->legacy();
    log.fine(separator);
    log.fine(QStringLiteral("idStr: ") + QString::fromStdString(legacy.idStr()));
    log.fine(QStringLiteral("createdAt: ") + QString::fromStdString(legacy.createdAt()));
    log.fine(QStringLiteral("fullText: ") + QString::fromStdString(legacy.fullText()));
    log.fine(separator);
  }
  log.fine(QStringLiteral("topCursor: ") + page.topCursor);
  log.fine(QStringLiteral("bottomCursor: ") + page.bottomCursor);
}

}  // namespace plovix
