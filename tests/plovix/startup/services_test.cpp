// The services that start-up runs: device information and connectivity,
// and the small list helpers.
#include "ketrion_generated/runtime/json_parse.h"
#include "platform/async/run_task.h"
#include "platform/logging/logger.h"
#include "plovix/core/services/connectivity.h"
#include "plovix/core/services/device_info.h"
#include "plovix/core/services/list_utils.h"

#include <gtest/gtest.h>

using namespace plovix;
namespace kg = ketrion_generated;

namespace {

// Collects the message of each record the root logger reports while it lives. The list is declared
// before the subscription, so it exists before the first callback and is destroyed after the
// subscription. The callback holds this object's address, so it must stay where it was built.
struct LogLines {
  QStringList messages;
  platform::LogSubscription sub = platform::Logger::root().onRecord(
      [this](const platform::LogRecord& r) { messages << r.message; });
};

TEST(DeviceInfoStore, EmptyUntilGatheredAndEmptyWhenTheRequestFails) {
  auto ok = std::make_shared<DeviceInfoNotifier>([]() -> QCoro::Task<DeviceInfo> {
    co_return DeviceInfo{"Plovix", "plovix", "1.3.6", "42"};
  });
  EXPECT_TRUE(ok->state().isEmpty());
  int notified = 0;
  ok->addListener([&](const DeviceInfo&) { ++notified; });
  platform::runTask(ok->initialize());
  EXPECT_EQ(ok->state().buildNumber, "42");
  EXPECT_EQ(notified, 1);

  LogLines log;
  auto failing = std::make_shared<DeviceInfoNotifier>([]() -> QCoro::Task<DeviceInfo> {
    throw std::runtime_error("no package information");
    // Never reached, but the co_return makes the lambda a coroutine, so the throw surfaces through
    // the task and not at the call itself.
    co_return DeviceInfo{};
  });
  failing->addListener([&](const DeviceInfo&) { ++notified; });
  platform::runTask(failing->initialize());
  EXPECT_TRUE(failing->state().isEmpty());
  // The counter is shared by both stores: one call came from the successful load, the second from
  // the failed one.
  EXPECT_EQ(notified, 2);  // told even when empty
  EXPECT_TRUE(log.messages.contains("silently ignoring error"));
}

// A connectivity service driven by the test.
struct FakeConnectivity {
  // Both callbacks stay empty until a store subscribes through source(); calling them before that
  // would throw std::bad_function_call.
  std::function<void(ConnectivityResult)> onKind;
  std::function<void(std::exception_ptr)> onError;
  bool cancelled = false;
  bool failCheck = false;
  ConnectivityResult current = ConnectivityResult::wifi;

  // Gives a one-time check and a subscription whose returned function cancels it. All of them
  // point back to this fake, so it has to outlive the store; the tests declare it first for that
  // reason.
  ConnectivitySource source() {
    return {[this]() -> QCoro::Task<ConnectivityResult> {
              if (failCheck) throw std::runtime_error("no service");
              co_return current;
            },
            [this](auto kind, auto error) -> std::function<void()> {
              onKind = kind;
              onError = error;
              return [this] { cancelled = true; };
            }};
  }
};

TEST(ConnectivityStore, StartsAsMobileAndFollowsTheReports) {
  FakeConnectivity fake;
  auto store = std::make_shared<ConnectivityNotifier>(fake.source());
  EXPECT_EQ(store->state(), ConnectivityResult::mobile);
  // Works straight after construction, so the store must subscribe in its constructor and not wait
  // for initialize().
  fake.onKind(ConnectivityResult::ethernet);
  EXPECT_EQ(store->state(), ConnectivityResult::ethernet);
  EXPECT_FALSE(isWifi(store->state()));  // wired is not Wi-Fi

  LogLines log;
  fake.onError(std::make_exception_ptr(std::runtime_error("stream broke")));
  fake.onKind(ConnectivityResult::wifi);  // still subscribed
  EXPECT_TRUE(isWifi(store->state()));
  // One record, from the stream error alone: the log was opened after the first report, and the
  // wifi report that followed added nothing.
  EXPECT_EQ(log.messages.size(), 1);

  // Differs from the wifi state just reported, so the change can only come from the check that
  // initialize() runs.
  fake.current = ConnectivityResult::none;
  platform::runTask(store->initialize());
  EXPECT_EQ(store->state(), ConnectivityResult::none);
  fake.failCheck = true;
  platform::runTask(store->initialize());
  EXPECT_EQ(store->state(), ConnectivityResult::none);  // kept
  EXPECT_EQ(log.messages.size(), 2);

  // Drops the store while the fake is still alive, so the cancel call can be seen.
  store.reset();
  EXPECT_TRUE(fake.cancelled);
}

// A platform with no service to ask gives no check: initialising logs that
// and keeps the state, as a failed check would.
TEST(ConnectivityStore, WithoutAServiceToAskInitialisingKeepsTheState) {
  FakeConnectivity fake;
  ConnectivitySource source = fake.source();
  source.check = nullptr;
  auto store = std::make_shared<ConnectivityNotifier>(source);
  LogLines log;
  platform::runTask(store->initialize());
  EXPECT_EQ(store->state(), ConnectivityResult::mobile);
  // Stops the test here if nothing was logged, since the next line indexes the first message.
  ASSERT_EQ(log.messages.size(), 1);
  EXPECT_TRUE(log.messages[0].contains("silently ignoring error"));
}

TEST(SplitList, CutsIntoChunksOfHalfAMillion) {
  struct Case {
    size_t size;
    std::vector<size_t> chunks;
  };
  // An empty list gives no chunks, not one empty chunk, and an exact 500000 leaves no empty tail.
  // 1000001 bytes give two full chunks and a last one of 1.
  const Case cases[] = {
      {0, {}}, {1, {1}}, {500000, {500000}}, {500001, {500000, 1}}, {1000001, {500000, 500000, 1}}};
  for (const auto& c : cases) {
    std::vector<uint8_t> list(c.size);
    // The values repeat every 256 bytes and 500000 leaves a remainder of 32, so the second chunk
    // starts at 32 and not 0. Full chunks joined in the wrong order would therefore fail the
    // comparison.
    for (size_t i = 0; i < list.size(); ++i) list[i] = uint8_t(i);
    const auto chunks = splitList(list);
    std::vector<size_t> sizes;
    std::vector<uint8_t> joined;
    for (const auto& chunk : chunks) {
      sizes.push_back(chunk.size());
      joined.insert(joined.end(), chunk.begin(), chunk.end());
    }
    EXPECT_EQ(sizes, c.chunks) << c.size;
    EXPECT_EQ(joined, list);
  }
}

TEST(StringListCopies, LeaveTheListAloneOutsideItsRange) {
  const QStringList list{"a", "b"};
  // With two entries the valid indexes are 0 and 1, so -1 and 2 are the nearest ones outside on
  // either side.
  EXPECT_EQ(copySafeRemoveAt(list, -1), list);
  EXPECT_EQ(copySafeRemoveAt(list, 2), list);
  EXPECT_EQ(copySafeRemoveAt(list, 0), QStringList{"b"});
  EXPECT_EQ(copySafeAdd(list, QString()), list);
  EXPECT_EQ(copySafeAdd(list, std::nullopt), list);
  EXPECT_EQ(copySafeAdd(list, QString("c")), (QStringList{"a", "b", "c"}));
  // The helpers work on copies: the removal and the addition above left the source as it was.
  EXPECT_EQ(list, (QStringList{"a", "b"}));
}

TEST(BuiltListConverterJson, DecodesObjectsAndRefusesTheRest) {
  BuiltListConverter<std::string> converter(
      [](const kg::JsonValue& v) { return v.find("name")->asString(); },
      [](const std::string& s) {
        return kg::JsonValue::object({{"name", s}});
      });
  const auto list = kg::parseJson(R"([{"name":"a"},{"name":"b"}])");
  EXPECT_EQ(converter.fromJson(&list), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(converter.toJson({"a", "b"}).toJson(), R"([{"name":"a"},{"name":"b"}])");
  // Each text is valid JSON, so parsing succeeds and the refusal comes from the converter: an
  // object in place of a list, a list holding a number, a list holding a string, and null.
  for (const char* bad : {R"({"name":"a"})", R"([1])", R"(["a"])", "null"}) {
    const auto v = kg::parseJson(bad);
    EXPECT_THROW(converter.fromJson(&v), kg::RecordError) << bad;
  }
  EXPECT_THROW(converter.fromJson(nullptr), kg::RecordError);
}

}  // namespace
