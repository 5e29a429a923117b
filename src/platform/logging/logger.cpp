/*
 * Keeps the process-wide registry of named loggers and delivers their records. A call to log()
 * first checks the level, then builds the record, passes it to the listeners on the calling thread
 * and, for an attached logger, writes it to the console if that is on. Attached loggers deliver to
 * the root logger's listener list, a detached one to its own. The threshold and the console switch
 * are global atomics, read without a lock.
 */
#include "platform/logging/logger.h"

#include "platform/logging/type_name.h"

#include <QHash>
#include <QStringList>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace platform {

namespace {

std::atomic<int> gLevel{static_cast<int>(LogLevel::info)};
std::atomic<bool> gConsole{true};

// The loggers named in PLOVIX_LOG_FINE (comma-separated) also pass their
// fine records, whatever the threshold: one subsystem's detail on request
// without every other's.
// Read as each logger is made: once per name.
bool fineAsked(const QString& name) {
  // Names match exactly, spaces included: "A, B" asks for "A" and " B". The root logger's empty
  // name never matches.
  return !name.isEmpty() && qEnvironmentVariable("PLOVIX_LOG_FINE")
                                .split(QLatin1Char(','), Qt::SkipEmptyParts)
                                .contains(name);
}

// Made on first use, so a logger fetched while other static objects are being built finds the
// mutex ready.
std::mutex& registryMutex() {
  static std::mutex mutex;
  return mutex;
}

void writeLine(FILE* stream, const QString& line) {
  const QByteArray bytes = line.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

void writeToConsole(const LogRecord& record) {
  QString line =
      QStringLiteral("[%1] %2: %3").arg(levelName(record.level), record.loggerName, record.message);
  if (!record.errorText.isEmpty()) line += QStringLiteral(" (%1)").arg(record.errorText);
  if (record.level >= LogLevel::severe) {
    writeLine(stdout, line);
    if (!record.stackTrace.isEmpty()) writeLine(stdout, record.stackTrace);
  } else {
    writeLine(stderr, line);
  }
}

}  // namespace

struct Logger::Listeners {
  std::mutex mutex;
  std::vector<std::pair<int, std::shared_ptr<Listener>>> entries;
  int nextId = 0;

  // Listeners are called from this copy after the lock is released, so one may log, subscribe or
  // cancel without a deadlock. One cancelled meanwhile can still receive the record in progress.
  std::vector<std::shared_ptr<Listener>> snapshot() {
    std::lock_guard lock(mutex);
    std::vector<std::shared_ptr<Listener>> out;
    out.reserve(entries.size());
    for (auto& e : entries) out.push_back(e.second);
    return out;
  }
};

QString levelName(LogLevel level) {
  switch (level) {
    case LogLevel::fine:
      return QStringLiteral("FINE");
    case LogLevel::config:
      return QStringLiteral("CONFIG");
    case LogLevel::info:
      return QStringLiteral("INFO");
    case LogLevel::warning:
      return QStringLiteral("WARNING");
    case LogLevel::severe:
      return QStringLiteral("SEVERE");
  }
  return QString::number(static_cast<int>(level));
}

QString describeError(const std::exception_ptr& error) {
  // Rethrowing an empty exception_ptr is undefined behaviour, so it must not get past here.
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

LogSubscription& LogSubscription::operator=(LogSubscription&& other) noexcept {
  if (this != &other) {
    cancel();
    cancel_ = std::move(other.cancel_);
    other.cancel_ = nullptr;
  }
  return *this;
}

void LogSubscription::cancel() {
  if (cancel_) {
    // Emptied before the call, so a repeated or nested cancel() finds nothing to run.
    auto c = std::move(cancel_);
    cancel_ = nullptr;
    c();
  }
}

// fineAsked() gets name_, since name has been moved from; this relies on name_ being declared
// first.
Logger::Logger(QString name, bool detached)
    : name_(std::move(name)),
      detached_(detached),
      fineAsked_(fineAsked(name_)),
      listeners_(std::make_shared<Listeners>()) {}

Logger& Logger::get(const QString& name) {
  // The lock spans lookup and insertion, so two threads asking for a new name get the same logger.
  std::lock_guard lock(registryMutex());
  // Loggers live for the process, so references handed out stay valid; the
  // registry is never destroyed either, so they stay reachable to the end.
  static auto* loggers = new QHash<QString, Logger*>;
  auto it = loggers->find(name);
  if (it == loggers->end()) it = loggers->insert(name, new Logger(name, false));
  return **it;
}

std::shared_ptr<Logger> Logger::detached(const QString& name) {
  return std::make_shared<Logger>(name, true);
}

LogLevel Logger::level() { return static_cast<LogLevel>(gLevel.load()); }
void Logger::setLevel(LogLevel level) { gLevel.store(static_cast<int>(level)); }
void Logger::setConsoleOutput(bool enabled) { gConsole.store(enabled); }

bool Logger::isLoggable(LogLevel level) const {
  if (static_cast<int>(level) >= gLevel.load()) return true;
  // At the info threshold of 800, a logger asked for by name also passes config (700) and fine
  // (500).
  return level >= LogLevel::fine && fineAsked_;
}

void Logger::log(LogLevel level, const QString& message, std::exception_ptr error,
                 const QString& stackTrace) const {
  if (!isLoggable(level)) return;
  LogRecord record;
  record.level = level;
  record.loggerName = name_;
  record.message = message;
  // The text is taken before error is moved into the record.
  record.errorText = describeError(error);
  record.error = std::move(error);
  record.stackTrace = stackTrace;
  record.time = QDateTime::currentDateTime();

  const Logger& target = detached_ ? *this : root();
  // A listener that throws ends the call: later listeners and the console get nothing.
  for (const auto& listener : target.listeners_->snapshot()) (*listener)(record);
  if (!detached_ && gConsole.load()) writeToConsole(record);
}

LogSubscription Logger::onRecord(Listener listener) {
  std::lock_guard lock(listeners_->mutex);
  const int id = listeners_->nextId++;
  listeners_->entries.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
  // Held weakly, so a subscription may outlive a detached logger; its cancel then does nothing.
  std::weak_ptr<Listeners> weak = listeners_;
  return LogSubscription([weak, id] {
    if (auto l = weak.lock()) {
      std::lock_guard lock(l->mutex);
      std::erase_if(l->entries, [id](const auto& e) { return e.first == id; });
    }
  });
}

const Logger& LoggerMixin::log() const {
  // Looked up at the first call and kept; the pointer stays valid because registry loggers are not
  // deleted.
  if (!logger_) logger_ = &Logger::get(runtimeTypeName(*this));
  return *logger_;
}

}  // namespace platform
