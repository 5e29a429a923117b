#include "platform/logging/handle_error.h"

#include "platform/logging/logger.h"

namespace platform {

void logErrorHandler(std::exception_ptr error, const QString& /*stackTrace*/) {
  try {
    Logger::get(QStringLiteral("error handler"))
        .info(QStringLiteral("silently ignoring error"), std::move(error));
  } catch (...) {
    // A failing listener must not turn the swallowed error into a new one.
  }
}

void logIgnoredError(const QString& what) {
  Logger::get(QStringLiteral("error handler"))
      .info(QStringLiteral("silently ignoring error (%1)").arg(what));
}

}  // namespace platform
