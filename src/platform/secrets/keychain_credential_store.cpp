// The secret-service store (QtKeychain); not built on Windows.
#include "platform/secrets/credential_store.h"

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

bool unavailable(QKeychain::Error error) {
  return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
         error == QKeychain::OtherError || error == QKeychain::AccessDenied;
}

template <class Job>
std::unique_ptr<Job, void (*)(Job*)> makeJob(const QString& service, const QString& key) {
  auto* job = new Job(service);
  job->setAutoDelete(false);
  job->setKey(key);
  return {job, [](Job* j) { j->deleteLater(); }};
}

void check(QKeychain::Job& job) {
  if (job.error() == QKeychain::NoError) return;
  if (unavailable(job.error())) throw SecretServiceUnavailable(job.errorString());
  throw std::runtime_error(job.errorString().toStdString());
}

class KeychainCredentialStore final : public CredentialStore {
 public:
  explicit KeychainCredentialStore(QString service) : service_(std::move(service)) {}

  QCoro::Task<std::optional<QString>> read(QString key) override {
    auto job = makeJob<QKeychain::ReadPasswordJob>(service_, key);
    co_await JobFinished{job.get()};
    if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
    check(*job);
    co_return job->textData();
  }

  QCoro::Task<void> write(QString key, QString value) override {
    auto job = makeJob<QKeychain::WritePasswordJob>(service_, key);
    job->setTextData(value);
    co_await JobFinished{job.get()};
    check(*job);
  }

  QCoro::Task<void> remove(QString key) override {
    auto job = makeJob<QKeychain::DeletePasswordJob>(service_, key);
    co_await JobFinished{job.get()};
    if (job->error() == QKeychain::EntryNotFound) co_return;
    check(*job);
  }

 private:
  QString service_;
};

}  // namespace

std::unique_ptr<CredentialStore> makeSystemCredentialStore(const QString& service) {
  return std::make_unique<FallbackCredentialStore>(
      std::make_unique<KeychainCredentialStore>(service));
}

}  // namespace platform
