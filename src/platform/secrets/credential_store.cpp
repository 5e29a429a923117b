/*
 * Keeps credentials in memory, either directly or as the fallback behind another store.
 * FallbackCredentialStore sends its operations through withFallback(), which tries the primary and
 * switches to memory for good once that is unreachable. The state sits in a shared block, so a
 * running coroutine does not depend on the store object. Values already in the primary are not
 * copied over at the switch.
 */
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

struct FallbackCredentialStore::Shared {
  std::shared_ptr<CredentialStore> primary;
  MemoryCredentialStore memory;
  bool degraded = false;
  std::function<void()> onMemoryOnly;

  // Once only, however many calls fail together.
  void degrade(const QString& why) {
    if (degraded) return;
    degraded = true;
    // Drops just the shared reference; calls still running on the primary hold their own. The
    // handler comes last, when inMemoryOnly() is already true.
    primary.reset();
    Logger::get(QStringLiteral("CredentialStore"))
        .warning(QStringLiteral("there is no secret service (%1); credentials are kept in memory "
                                "for this run only")
                     .arg(why));
    if (onMemoryOnly) onMemoryOnly();
  }
};

namespace {

// Tries the primary store and falls back once it is gone. The call holds the
// shared stores (and the primary it started on) until it ends; the catch
// only records, since a coroutine cannot wait inside a handler.
template <class T, class Op>
QCoro::Task<T> withFallback(std::shared_ptr<FallbackCredentialStore::Shared> shared, Op op) {
  // An unreachable primary is dropped before the operation starts. The next line reads the pointer
  // afresh because degrade() may have reset it.
  if (shared->primary)
    if (auto why = shared->primary->unreachable()) shared->degrade(*why);
  if (std::shared_ptr<CredentialStore> primary = shared->primary) {
    // Only SecretServiceUnavailable leads to the fallback; other exceptions reach the caller and
    // leave the primary in place.
    try {
      auto pending = op(*primary);
      co_return co_await pending;
    } catch (const SecretServiceUnavailable& e) {
      shared->degrade(QString::fromUtf8(e.what()));
    }
  }
  // After a failure on the primary, the same operation runs again from the start here, so `op`
  // must be callable twice.
  auto pending = op(shared->memory);
  co_return co_await pending;
}

}  // namespace

FallbackCredentialStore::FallbackCredentialStore(std::unique_ptr<CredentialStore> primary)
    : shared_(std::make_shared<Shared>()) {
  shared_->primary = std::move(primary);
}

bool FallbackCredentialStore::inMemoryOnly() const { return !shared_->primary; }

bool FallbackCredentialStore::keepsValues() const {
  return shared_->primary && shared_->primary->keepsValues();
}

// A handler set after the switch is called at once. A store built without a primary does not count
// as degraded and does not call it.
void FallbackCredentialStore::setMemoryOnlyHandler(std::function<void()> handler) {
  shared_->onMemoryOnly = std::move(handler);
  if (shared_->degraded && shared_->onMemoryOnly) shared_->onMemoryOnly();
}

QCoro::Task<std::optional<QString>> FallbackCredentialStore::read(QString key) {
  // The key is captured by value: this function is no coroutine, so its parameter is gone while
  // the task may still run.
  return withFallback<std::optional<QString>>(
      shared_, [key](CredentialStore& store) { return store.read(key); });
}

QCoro::Task<void> FallbackCredentialStore::write(QString key, QString value) {
  return withFallback<void>(
      shared_, [key, value](CredentialStore& store) { return store.write(key, value); });
}

QCoro::Task<void> FallbackCredentialStore::remove(QString key) {
  return withFallback<void>(shared_, [key](CredentialStore& store) { return store.remove(key); });
}

}  // namespace platform
