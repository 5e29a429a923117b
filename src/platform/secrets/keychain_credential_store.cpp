// The secret-service store (QtKeychain); not built on Windows.
#include "platform/secrets/credential_store.h"
#include "platform/secrets/keyring_errors.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFileInfo>
#include <QStandardPaths>
#include <qt6keychain/keychain.h>

#include <coroutine>

namespace platform {

namespace {

struct JobFinished {
  QKeychain::Job* job;  // a plain pointer: g++ 12 may destroy co_await operands twice
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    QObject::connect(
        job, &QKeychain::Job::finished, job, [handle] { handle.resume(); },
        Qt::SingleShotConnection);
    job->start();
  }
  void await_resume() const noexcept {}
};

// The names the secret services own on the session bus.
const char* const kServiceNames[] = {"org.freedesktop.secrets", "org.kde.kwalletd6",
                                     "org.kde.kwalletd5", "org.kde.kwalletd"};

// Whether a secret service is running or can be started. A keyring that is
// not there at all fails with the same error code as one that failed, so
// the bus tells them apart.
bool secretServiceOnTheBus() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return false;
  QDBusConnectionInterface& daemon = *bus.interface();
  const QDBusReply<QStringList> activatable = daemon.activatableServiceNames();
  for (const char* name : kServiceNames) {
    const QString service = QString::fromLatin1(name);
    if (daemon.isServiceRegistered(service).value()) return true;
    if (activatable.isValid() && activatable.value().contains(service)) return true;
  }
  return false;
}

// Whether a session bus may be reached at all: named in the environment, at
// the user's runtime folder, or started on demand by dbus-launch. Without
// one there is no secret service, and asking would only spawn a helper that
// fails.
bool sessionBusReachable() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"))) return true;
  return !QStandardPaths::findExecutable(QStringLiteral("dbus-launch")).isEmpty();
}

}  // namespace

KeyringFailure classifyKeyringError(int code, bool serviceOnTheBus) {
  switch (code) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
      return KeyringFailure::noService;
    case QKeychain::AccessDenied:
      return KeyringFailure::refused;
    case QKeychain::OtherError:
      return serviceOnTheBus ? KeyringFailure::failed : KeyringFailure::noService;
    default:
      return KeyringFailure::failed;
  }
}

namespace {

template <class Job>
std::unique_ptr<Job, void (*)(Job*)> makeJob(const QString& service, const QString& key) {
  auto* job = new Job(service);
  job->setAutoDelete(false);
  job->setKey(key);
  return {job, [](Job* j) { j->deleteLater(); }};
}

void check(QKeychain::Job& job) {
  if (job.error() == QKeychain::NoError) return;
  // The bus is asked only when the answer depends on it.
  const bool onTheBus = job.error() == QKeychain::OtherError && secretServiceOnTheBus();
  switch (classifyKeyringError(job.error(), onTheBus)) {
    case KeyringFailure::noService:
      throw SecretServiceUnavailable(job.errorString());
    case KeyringFailure::refused:
      throw CredentialStoreError(QStringLiteral("the keyring refused: %1").arg(job.errorString()));
    case KeyringFailure::failed:
      break;
  }
  throw CredentialStoreError(QStringLiteral("the keyring failed: %1").arg(job.errorString()));
}

class KeychainCredentialStore final : public CredentialStore {
 public:
  explicit KeychainCredentialStore(QString service) : service_(std::move(service)) {}

  QCoro::Task<std::optional<QString>> read(QString key) override {
    requireBus();
    auto job = makeJob<QKeychain::ReadPasswordJob>(service_, key);
    co_await JobFinished{job.get()};
    if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
    check(*job);
    co_return job->textData();
  }

  QCoro::Task<void> write(QString key, QString value) override {
    requireBus();
    auto job = makeJob<QKeychain::WritePasswordJob>(service_, key);
    job->setTextData(value);
    co_await JobFinished{job.get()};
    check(*job);
  }

  QCoro::Task<void> remove(QString key) override {
    requireBus();
    auto job = makeJob<QKeychain::DeletePasswordJob>(service_, key);
    co_await JobFinished{job.get()};
    if (job->error() == QKeychain::EntryNotFound) co_return;
    check(*job);
  }

  std::optional<QString> unreachable() const override {
    if (busReachable()) return std::nullopt;
    return QStringLiteral("no session bus");
  }

 private:
  // Asked once: whether a bus can be reached does not change during a run.
  static bool busReachable() {
    static const bool reachable = sessionBusReachable();
    return reachable;
  }
  void requireBus() const {
    if (auto why = unreachable()) throw SecretServiceUnavailable(*why);
  }

  QString service_;
};

}  // namespace

std::unique_ptr<CredentialStore> makeSystemCredentialStore(const QString& service) {
  return std::make_unique<FallbackCredentialStore>(
      std::make_unique<KeychainCredentialStore>(service));
}

}  // namespace platform
