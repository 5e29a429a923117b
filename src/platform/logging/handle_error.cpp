#include "platform/logging/handle_error.h"

#include "platform/logging/logger.h"

namespace platform {

namespace {

void logIgnored(const QString& message, std::exception_ptr error) {
  try {
    Logger::get(QStringLiteral("error handler")).info(message, std::move(error));
  } catch (...) {
    // A failing listener must not turn the swallowed error into a new one.
  }
}

}  // namespace

void logErrorHandler(std::exception_ptr error, const QString& /*stackTrace*/) {
  logIgnored(QStringLiteral("silently ignoring error"), std::move(error));
}

void logIgnoredError(const QString& what) {
  logIgnored(QStringLiteral("silently ignoring error (%1)").arg(what), {});
}

}  // namespace platform
