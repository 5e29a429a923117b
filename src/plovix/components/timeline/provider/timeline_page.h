#pragma once
// Pages of the web API client as timeline pages, and the request trace.

#include "plovix/components/timeline/model/timeline_state.h"

#include <memory>
#include <optional>

namespace ketrion {
class TweetListApiUtilsResponse;
}
namespace platform {
class Logger;
}

namespace plovix {

// The items in the service's order and both cursor values ("" when missing).
TimelinePage timelinePageOf(const std::shared_ptr<const ketrion::TweetListApiUtilsResponse>& page);
// Ids as the request records take them.
std::vector<std::string> toStdStrings(const QList<QString>& ids);
std::optional<std::string> cursorArgument(const std::optional<QString>& cursor);
// The cursor, each item's id, date and text, and the answered cursors, at
// the fine level.
void traceRequest(const platform::Logger& log, const std::optional<QString>& cursor,
                  const TimelinePage& page);

}  // namespace plovix
