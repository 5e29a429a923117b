/*
 * Turns the service's date text into a UTC QDateTime, cutting anything finer than a millisecond;
 * the parser's exceptions pass through to the caller.
 */
#include "plovix/api/twitter/data/from_v3_support.h"

#include "ketrion/util/date_format.h"

namespace plovix::from_v3 {

QDateTime serviceDate(const std::string& text) {
  const auto parsed = ketrion::dateFormatFromTwitterFormat(text);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(parsed.instant.time_since_epoch());
  return QDateTime::fromMSecsSinceEpoch(ms.count(), Qt::UTC);
}

}  // namespace plovix::from_v3
