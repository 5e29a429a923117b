#include "platform/secrets/credential_store.h"

#include "platform/async/run_task.h"
#include "platform/logging/logger.h"

#include <gtest/gtest.h>

namespace {

using platform::CredentialStore;
using platform::runTask;

// A secret service that answers until it is told to vanish.
class FlakyService final : public CredentialStore {
 public:
  bool gone = false;
  int calls = 0;
  QCoro::Task<std::optional<QString>> read(QString key) override {
    ++calls;
    if (gone) throw platform::SecretServiceUnavailable("no service");
    auto pending = store.read(key);
    co_return co_await pending;
  }
  QCoro::Task<void> write(QString key, QString value) override {
    ++calls;
    if (gone) throw platform::SecretServiceUnavailable("no service");
    auto pending = store.write(key, value);
    co_await pending;
  }
  QCoro::Task<void> remove(QString key) override {
    ++calls;
    if (gone) throw platform::SecretServiceUnavailable("no service");
    auto pending = store.remove(key);
    co_await pending;
  }
  platform::MemoryCredentialStore store;
};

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

}  // namespace
