/*
 * Traces named providers through a logger, checking the fine level before building any line,
 * because a value's typeName and text do their work when called.
 */
#include "platform/state/provider_logger.h"

#include "platform/logging/logger.h"

namespace platform::state {

namespace {
const QString kIndent(9, QLatin1Char(' '));
}

QString ProviderLogger::headLine(const QString& event, const ProviderBase& provider) {
  // "disposed" has 8 letters and gets 1 blank, "added" has 5 and gets 4, so the quoted name starts
  // in column 10, where kIndent also starts the second line.
  return event.leftJustified(9, QLatin1Char(' ')) + QLatin1Char('"') + provider.name() +
         QStringLiteral("\" ") + provider.typeName();
}

void ProviderLogger::didAddProvider(const ProviderBase& provider, const ObservedValue& value) {
  if (provider.name().isEmpty() || !logger_.isLoggable(LogLevel::fine)) return;
  logger_.fine(headLine(QStringLiteral("added"), provider));
  logger_.fine(kIndent + (value.typeName ? value.typeName() : QString()));
}

void ProviderLogger::didUpdateProvider(const ProviderBase& provider,
                                       const ObservedValue& /*previous*/,
                                       const ObservedValue& next) {
  if (provider.name().isEmpty()) return;
  if (logger_.isLoggable(LogLevel::fine)) {
    logger_.fine(headLine(QStringLiteral("updated"), provider));
    const bool loaded = next.kind == ObservedValue::Kind::data && next.text;
    logger_.fine(kIndent + (loaded ? next.text() : next.typeName ? next.typeName() : QString()));
  }
  // Outside the fine check, so an error is warned about even with tracing off; a build that threw
  // has kind failed and gives no warning here.
  if (next.kind == ObservedValue::Kind::error)
    logger_.warning(QStringLiteral("async error"), next.error);
}

void ProviderLogger::didDisposeProvider(const ProviderBase& provider) {
  if (provider.name().isEmpty() || !logger_.isLoggable(LogLevel::fine)) return;
  logger_.fine(headLine(QStringLiteral("disposed"), provider));
}

}  // namespace platform::state
