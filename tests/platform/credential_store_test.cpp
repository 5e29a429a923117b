#include "platform/secrets/credential_store.h"

#include "platform/async/clock.h"
#include "platform/async/run_task.h"
#include "platform/logging/logger.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#if __has_include(<qt6keychain/keychain.h>)
#include "platform/secrets/keyring_errors.h"

#include <qt6keychain/keychain.h>
#define PLOVIX_HAS_KEYRING 1
#endif

namespace {

using platform::CredentialStore;
using platform::runTask;

// A secret service that answers until it is told to vanish, or that
// refuses (a dismissed unlock prompt) while told to.
class FlakyService final : public CredentialStore {
 public:
  bool gone = false;
  bool refusing = false;
  std::optional<QString> unreachableWhy;
  std::shared_ptr<int> tries;  // counts on after the store lets the service go
  int calls = 0;
  std::optional<QString> unreachable() const override { return unreachableWhy; }
  QCoro::Task<std::optional<QString>> read(QString key) override {
    answer();
    auto pending = store.read(key);
    co_return co_await pending;
  }
  QCoro::Task<void> write(QString key, QString value) override {
    answer();
    auto pending = store.write(key, value);
    co_await pending;
  }
  QCoro::Task<void> remove(QString key) override {
    answer();
    auto pending = store.remove(key);
    co_await pending;
  }
  platform::MemoryCredentialStore store{true};

 private:
  void answer() {
    ++calls;
    if (tries) ++*tries;
    if (gone) throw platform::SecretServiceUnavailable("no service");
    if (refusing) throw platform::CredentialStoreError("the keyring refused");
  }
};

// What a slow secret service saw, kept apart from it so that a test can read
// it after the service is gone.
struct Probe {
  int busy = 0;
  bool destroyedWhileBusy = false;
};

// A secret service that answers after a second on the clock, or then fails
// as unavailable once it is told to vanish.
class SlowService final : public CredentialStore {
 public:
  SlowService(platform::Clock& clock, std::shared_ptr<Probe> probe)
      : clock_(clock), probe_(std::move(probe)) {}
  ~SlowService() override {
    if (probe_->busy > 0) probe_->destroyedWhileBusy = true;
  }
  bool gone = false;
  QCoro::Task<std::optional<QString>> read(QString key) override {
    co_await answerLater();
    auto pending = store_.read(key);
    co_return co_await pending;
  }
  QCoro::Task<void> write(QString key, QString value) override {
    co_await answerLater();
    auto pending = store_.write(key, value);
    co_await pending;
  }
  QCoro::Task<void> remove(QString key) override {
    co_await answerLater();
    auto pending = store_.remove(key);
    co_await pending;
  }

 private:
  QCoro::Task<void> answerLater() {
    auto probe = probe_;
    ++probe->busy;
    co_await clock_.sleep(std::chrono::seconds(1));
    --probe->busy;
    if (gone) throw platform::SecretServiceUnavailable("no service");
  }
  platform::Clock& clock_;
  std::shared_ptr<Probe> probe_;
  platform::MemoryCredentialStore store_;
};

struct WarningCount {
  int count = 0;
  platform::LogSubscription sub =
      platform::Logger::root().onRecord([this](const platform::LogRecord& r) {
        if (r.level == platform::LogLevel::warning) ++count;
      });
};

// A secret service that will have vanished when its calls come back.
struct VanishingService : ::testing::Test {
  platform::VirtualClock clock;
  std::shared_ptr<Probe> probe = std::make_shared<Probe>();
  WarningCount warnings;
  std::unique_ptr<CredentialStore> service() {
    auto service = std::make_unique<SlowService>(clock, probe);
    service->gone = true;
    return service;
  }
};

// A call outlives the store that started it: when the service then fails,
// the call still ends in memory and touches nothing that was freed.
TEST_F(VanishingService, CallPendingWhenTheStoreIsDestroyedEndsSafely) {
  auto store = std::make_unique<platform::FallbackCredentialStore>(service());
  auto pending = store->write("cookie", "value");
  ASSERT_EQ(probe->busy, 1);
  store.reset();
  EXPECT_FALSE(probe->destroyedWhileBusy) << "the service went while its call was pending";
  clock.advance(std::chrono::seconds(1));
  platform::runTask(std::move(pending));
  EXPECT_EQ(warnings.count, 1);
}

// Two calls failing together degrade once, warn once and keep both values.
TEST_F(VanishingService, CallsFailingTogetherWarnOnce) {
  platform::FallbackCredentialStore store(service());
  auto first = store.write("a", "1");
  auto second = store.write("b", "2");
  ASSERT_EQ(probe->busy, 2);
  clock.advance(std::chrono::seconds(1));
  platform::runTask(std::move(first));
  platform::runTask(std::move(second));
  EXPECT_FALSE(probe->destroyedWhileBusy);
  EXPECT_TRUE(store.inMemoryOnly());
  EXPECT_EQ(warnings.count, 1);
  EXPECT_EQ(platform::runTask(store.read("a")), QString("1"));
  EXPECT_EQ(platform::runTask(store.read("b")), QString("2"));
}

TEST(CredentialStore, MemoryStoreKeepsValuesByKey) {
  platform::MemoryCredentialStore store;
  EXPECT_EQ(runTask(store.read("cookie")), std::nullopt);
  runTask(store.write("cookie", "ct0=a; auth_token=b"));
  EXPECT_EQ(runTask(store.read("cookie")), QString("ct0=a; auth_token=b"));
  runTask(store.remove("cookie"));
  EXPECT_EQ(runTask(store.read("cookie")), std::nullopt);
}

TEST(CredentialStore, FallsBackToMemoryWithOneWarningWhenNoServiceAnswers) {
  std::vector<platform::LogRecord> warnings;
  auto sub = platform::Logger::root().onRecord([&](const platform::LogRecord& r) {
    if (r.level == platform::LogLevel::warning) warnings.push_back(r);
  });
  auto service = std::make_unique<FlakyService>();
  FlakyService* raw = service.get();
  platform::FallbackCredentialStore store(std::move(service));

  runTask(store.write("cookie", "first"));
  EXPECT_EQ(runTask(raw->store.read("cookie")), QString("first"));
  EXPECT_FALSE(store.inMemoryOnly());

  raw->gone = true;
  runTask(store.write("cookie", "second"));  // raw is gone with the primary store now
  EXPECT_TRUE(store.inMemoryOnly());
  EXPECT_EQ(runTask(store.read("cookie")), QString("second"));
  runTask(store.remove("cookie"));
  EXPECT_EQ(runTask(store.read("cookie")), std::nullopt);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].loggerName, "CredentialStore");
  EXPECT_FALSE(warnings[0].message.contains("second"));
}

// A refused or failed call is the keyring's answer: it reaches the caller,
// and the store neither falls back nor claims the call was done.
TEST(CredentialStore, ARefusingServiceIsReportedNotFallenBackFrom) {
  auto service = std::make_unique<FlakyService>();
  FlakyService* raw = service.get();
  platform::FallbackCredentialStore store(std::move(service));
  int memoryOnly = 0;
  store.setMemoryOnlyHandler([&] { ++memoryOnly; });
  runTask(store.write("cookie", "kept"));
  raw->refusing = true;
  EXPECT_THROW(runTask(store.remove("cookie")), platform::CredentialStoreError);
  EXPECT_THROW(runTask(store.write("cookie", "other")), platform::CredentialStoreError);
  EXPECT_THROW(runTask(store.read("cookie")), platform::CredentialStoreError);
  EXPECT_FALSE(store.inMemoryOnly());
  EXPECT_TRUE(store.keepsValues());
  EXPECT_EQ(memoryOnly, 0);
  raw->refusing = false;
  EXPECT_EQ(runTask(store.read("cookie")), QString("kept"));
}

// Without a service the values last for the run, and whoever listens learns
// it once, also when it starts listening after the fact.
TEST(CredentialStore, NoServiceIsToldOnceAndKeepsNothing) {
  auto service = std::make_unique<FlakyService>();
  service->gone = true;
  platform::FallbackCredentialStore store(std::move(service));
  int early = 0, late = 0;
  store.setMemoryOnlyHandler([&] { ++early; });
  EXPECT_TRUE(store.keepsValues());  // not known before the first call
  runTask(store.write("cookie", "v"));
  runTask(store.remove("cookie"));
  EXPECT_FALSE(store.keepsValues());
  EXPECT_EQ(early, 1);
  store.setMemoryOnlyHandler([&] { ++late; });
  EXPECT_EQ(late, 1);
  EXPECT_FALSE(platform::MemoryCredentialStore().keepsValues());
}

// A store that can tell at once it cannot work is not tried: the first
// call already keeps values in memory, with the one warning giving its
// reason.
TEST(CredentialStore, AStoreKnownUnreachableIsNotTried) {
  std::vector<platform::LogRecord> warnings;
  auto sub = platform::Logger::root().onRecord([&](const platform::LogRecord& r) {
    if (r.level == platform::LogLevel::warning) warnings.push_back(r);
  });
  auto service = std::make_unique<FlakyService>();
  service->unreachableWhy = QStringLiteral("no session bus");
  auto tries = std::make_shared<int>(0);
  service->tries = tries;
  platform::FallbackCredentialStore store(std::move(service));
  int memoryOnly = 0;
  store.setMemoryOnlyHandler([&] { ++memoryOnly; });
  EXPECT_EQ(runTask(store.read("cookie")), std::nullopt);
  runTask(store.write("cookie", "v"));
  EXPECT_EQ(runTask(store.read("cookie")), QString("v"));
  EXPECT_EQ(*tries, 0);
  EXPECT_TRUE(store.inMemoryOnly());
  EXPECT_EQ(memoryOnly, 1);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].message.contains("no session bus"));
}

#ifdef PLOVIX_HAS_KEYRING
// Without a session bus to reach there is no secret service: the system
// store keeps values in memory at once, without asking anything to start one.
TEST(CredentialStore, WithoutASessionBusTheSystemStoreKeepsValuesInMemory) {
  QTemporaryDir empty;
  // The environment comes back for whatever runs after in this process.
  const char* const names[] = {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "PATH"};
  std::vector<std::optional<QByteArray>> saved;
  for (const char* name : names)
    saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
  const auto restore = qScopeGuard([&] {
    for (size_t i = 0; i < saved.size(); ++i)
      saved[i] ? qputenv(names[i], *saved[i]) : qunsetenv(names[i]);
  });
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("XDG_RUNTIME_DIR", empty.path().toUtf8());
  qputenv("PATH", empty.path().toUtf8());
  const std::unique_ptr<platform::CredentialStore> store = platform::makeSystemCredentialStore();
  bool memoryOnly = false;
  store->setMemoryOnlyHandler([&] { memoryOnly = true; });
  platform::runTask(store->write(QStringLiteral("cookie"), QStringLiteral("v")));
  EXPECT_TRUE(memoryOnly);
  EXPECT_EQ(platform::runTask(store->read(QStringLiteral("cookie"))), QStringLiteral("v"));
  EXPECT_FALSE(store->keepsValues());
}

// A dismissed unlock prompt or a D-Bus error is never taken for "no keyring".
TEST(CredentialStore, KeyringErrorsAreToldApart) {
  using platform::KeyringFailure;
  struct Case {
    int code;
    bool onTheBus;
    KeyringFailure expected;
  } cases[] = {
      {QKeychain::NoBackendAvailable, false, KeyringFailure::noService},
      {QKeychain::NotImplemented, true, KeyringFailure::noService},
      {QKeychain::AccessDenied, true, KeyringFailure::refused},
      {QKeychain::AccessDenied, false, KeyringFailure::refused},
      {QKeychain::OtherError, true, KeyringFailure::failed},
      {QKeychain::OtherError, false, KeyringFailure::noService},
      {QKeychain::CouldNotDeleteEntry, true, KeyringFailure::failed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::classifyKeyringError(c.code, c.onTheBus), c.expected)
        << c.code << " " << c.onTheBus;
  }
}
#endif

}  // namespace
