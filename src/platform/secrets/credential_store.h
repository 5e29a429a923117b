#pragma once
// Protected storage for credentials (the session cookie): the system's
// secret service on Linux, a file protected for the Windows user on
// Windows. Never a file in clear text. When there is no secret service, the
// values live in memory for this run only, after one warning and one notice.
// A service that is there but refuses or fails (a dismissed unlock prompt, a
// D-Bus error) is not the same: its error reaches the caller.

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace platform {

// There is no secret service: the caller may fall back.
class SecretServiceUnavailable : public std::runtime_error {
 public:
  explicit SecretServiceUnavailable(const QString& why) : std::runtime_error(why.toStdString()) {}
};

// The secret service refused (a dismissed unlock prompt) or failed: the
// value may or may not be stored, and the user has to learn it.
class CredentialStoreError : public std::runtime_error {
 public:
  explicit CredentialStoreError(const QString& why) : std::runtime_error(why.toStdString()) {}
};

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // Nothing when the key holds no value.
  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  virtual QCoro::Task<void> write(QString key, QString value) = 0;
  virtual QCoro::Task<void> remove(QString key) = 0;
  // Whether written values outlive the program.
  virtual bool keepsValues() const { return true; }
  // Why the store cannot work at all, when it can tell before any call (no
  // session bus): callers then need not try it.
  virtual std::optional<QString> unreachable() const { return std::nullopt; }
  // Called once when the store turns to keeping values in memory only (at
  // once when it already does).
  virtual void setMemoryOnlyHandler(std::function<void()>) {}
};

// Values in memory only: the stand-in when there is no service, and for
// tests, where `keepsValues` lets it play a secret service.
class MemoryCredentialStore final : public CredentialStore {
 public:
  explicit MemoryCredentialStore(bool keepsValues = false) : keepsValues_(keepsValues) {}
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;
  bool keepsValues() const override { return keepsValues_; }

 private:
  QHash<QString, QString> values_;
  bool keepsValues_;
};

// Uses the primary store until it reports SecretServiceUnavailable (or says
// it is unreachable before a call), then memory for the rest of the run,
// after one warning and a call of the memory-only handler. Other errors of
// the primary reach the caller. Pending calls share the stores with it, so
// they finish safely when it is destroyed first.
class FallbackCredentialStore final : public CredentialStore {
 public:
  explicit FallbackCredentialStore(std::unique_ptr<CredentialStore> primary);
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;
  bool keepsValues() const override;
  void setMemoryOnlyHandler(std::function<void()> handler) override;
  bool inMemoryOnly() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

// The platform's protected store for the service name.
std::unique_ptr<CredentialStore> makeSystemCredentialStore(
    const QString& service = QStringLiteral("plovix"));

}  // namespace platform
