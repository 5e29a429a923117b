#pragma once
// Protected storage for credentials (the session cookie): the system's
// secret service on Linux, a file protected for the Windows user on
// Windows. Never a file in clear text. When no secret service answers, the
// values live in memory for this run only, after one warning.

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace platform {

class SecretServiceUnavailable : public std::runtime_error {
 public:
  explicit SecretServiceUnavailable(const QString& why) : std::runtime_error(why.toStdString()) {}
};

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // Nothing when the key holds no value.
  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  virtual QCoro::Task<void> write(QString key, QString value) = 0;
  virtual QCoro::Task<void> remove(QString key) = 0;
};

// Values in memory only: for tests, and the stand-in when no service answers.
class MemoryCredentialStore final : public CredentialStore {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;

 private:
  QHash<QString, QString> values_;
};

// Uses the primary store until it reports SecretServiceUnavailable, then
// memory for the rest of the run, after one warning. Pending calls share the
// stores with it, so they finish safely when it is destroyed first.
class FallbackCredentialStore final : public CredentialStore {
 public:
  explicit FallbackCredentialStore(std::unique_ptr<CredentialStore> primary);
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;
  bool inMemoryOnly() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

// The platform's protected store for the service name.
std::unique_ptr<CredentialStore> makeSystemCredentialStore(
    const QString& service = QStringLiteral("plovix"));

}  // namespace platform
