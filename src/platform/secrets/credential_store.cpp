#include "platform/secrets/credential_store.h"

#include "platform/logging/logger.h"

namespace platform {

QCoro::Task<std::optional<QString>> MemoryCredentialStore::read(QString key) {
  auto it = values_.constFind(key);
  if (it == values_.constEnd()) co_return std::nullopt;
  co_return *it;
}

QCoro::Task<void> MemoryCredentialStore::write(QString key, QString value) {
  values_.insert(key, value);
  co_return;
}

QCoro::Task<void> MemoryCredentialStore::remove(QString key) {
  values_.remove(key);
  co_return;
}

FallbackCredentialStore::FallbackCredentialStore(std::unique_ptr<CredentialStore> primary)
    : primary_(std::move(primary)) {}

void FallbackCredentialStore::degrade(const std::exception& why) {
  primary_.reset();
  Logger::get(QStringLiteral("CredentialStore"))
      .warning(
          QStringLiteral(
              "no secret service answered (%1); credentials are kept in memory for this run only")
              .arg(QString::fromUtf8(why.what())));
}

// Each operation tries the primary store and falls back once it is gone; the
// catch only records, since a coroutine cannot wait inside a handler.
QCoro::Task<std::optional<QString>> FallbackCredentialStore::read(QString key) {
  if (primary_) {
    try {
      auto pending = primary_->read(key);
      co_return co_await pending;
    } catch (const SecretServiceUnavailable& e) {
      degrade(e);
    }
  }
  auto pending = memory_.read(key);
  co_return co_await pending;
}

QCoro::Task<void> FallbackCredentialStore::write(QString key, QString value) {
  if (primary_) {
    try {
      auto pending = primary_->write(key, value);
      co_await pending;
      co_return;
    } catch (const SecretServiceUnavailable& e) {
      degrade(e);
    }
  }
  auto pending = memory_.write(key, value);
  co_await pending;
}

QCoro::Task<void> FallbackCredentialStore::remove(QString key) {
  if (primary_) {
    try {
      auto pending = primary_->remove(key);
      co_await pending;
      co_return;
    } catch (const SecretServiceUnavailable& e) {
      degrade(e);
    }
  }
  auto pending = memory_.remove(key);
  co_await pending;
}

}  // namespace platform
