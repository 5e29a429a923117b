#pragma once
// Named loggers with levels; records below info are dropped at the call.
// Records of attached loggers reach the root logger's listeners; a detached
// logger keeps its records to its own listeners.

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace platform {

enum class LogLevel : int {
  fine = 500,
  config = 700,
  info = 800,
  warning = 900,
  severe = 1000,
};

QString levelName(LogLevel level);

struct LogRecord {
  LogLevel level = LogLevel::info;
  QString loggerName;
  QString message;
  std::exception_ptr error;  // may be empty
  QString errorText;         // the error's text form, empty without one
  QString stackTrace;        // empty when none was attached
  QDateTime time;
};

// The text of an error held in an exception_ptr: what() for std::exception.
QString describeError(const std::exception_ptr& error);

class LogSubscription {
 public:
  LogSubscription() = default;
  explicit LogSubscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  LogSubscription(LogSubscription&& other) noexcept : cancel_(std::move(other.cancel_)) {
    other.cancel_ = nullptr;
  }
  LogSubscription& operator=(LogSubscription&& other) noexcept;
  LogSubscription(const LogSubscription&) = delete;
  LogSubscription& operator=(const LogSubscription&) = delete;
  ~LogSubscription() { cancel(); }
  void cancel();

 private:
  std::function<void()> cancel_;
};

class Logger {
 public:
  using Listener = std::function<void(const LogRecord&)>;

  // The one logger of this name; "" is the root.
  static Logger& get(const QString& name);
  static Logger& root() { return get(QString()); }
  // A logger outside the hierarchy: its records reach only its own listeners.
  static std::shared_ptr<Logger> detached(const QString& name);

  // The threshold of every logger; info unless a test lowers it. The loggers
  // named in the environment's PLOVIX_LOG_FINE (comma-separated) pass fine
  // records too.
  static LogLevel level();
  static void setLevel(LogLevel level);

  // Console output of records of the hierarchy: info and warning to the
  // developer log (stderr), severe to standard output. On by default.
  static void setConsoleOutput(bool enabled);

  const QString& name() const { return name_; }
  bool isLoggable(LogLevel level) const;

  void log(LogLevel level, const QString& message, std::exception_ptr error = {},
           const QString& stackTrace = {}) const;
  void fine(const QString& message, std::exception_ptr error = {},
            const QString& stackTrace = {}) const {
    log(LogLevel::fine, message, std::move(error), stackTrace);
  }
  void info(const QString& message, std::exception_ptr error = {},
            const QString& stackTrace = {}) const {
    log(LogLevel::info, message, std::move(error), stackTrace);
  }
  void warning(const QString& message, std::exception_ptr error = {},
               const QString& stackTrace = {}) const {
    log(LogLevel::warning, message, std::move(error), stackTrace);
  }
  void severe(const QString& message, std::exception_ptr error = {},
              const QString& stackTrace = {}) const {
    log(LogLevel::severe, message, std::move(error), stackTrace);
  }

  // Listens to this logger's records; on the root, to every attached logger.
  [[nodiscard]] LogSubscription onRecord(Listener listener);

  explicit Logger(QString name, bool detached);

 private:
  struct Listeners;
  QString name_;
  bool detached_;
  bool fineAsked_;
  std::shared_ptr<Listeners> listeners_;
};

// Gives a class the logger named after its run-time class ("one logger per
// class"): derive from it and call log().
class LoggerMixin {
 public:
  virtual ~LoggerMixin() = default;
  const Logger& log() const;

 private:
  mutable const Logger* logger_ = nullptr;
};

}  // namespace platform
