/*
 * Exercises logging from the logger that makes a record to the place it ends up: a listener on the
 * root, a detached logger's own listener or the process's output streams. Tests that inspect
 * records build a Records first, since its subscription must exist before anything is logged, and
 * then compare what it collected. The last test runs coroutines to their end with runTask and
 * checks how handleError turns a failure into an empty result.
 */
#include "output_capture.h"
#include "platform/async/run_task.h"
#include "platform/logging/handle_error.h"
#include "platform/logging/logger.h"
#include "platform/logging/type_name.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using platform::Logger;
using platform::LogLevel;
using platform::LogRecord;

struct Records {
  std::vector<LogRecord> all;
  // The listener captures this, so a Records must stay where it was built. Declared after the
  // vector, the subscription is made once the vector exists and is destroyed before it.
  platform::LogSubscription sub =
      Logger::root().onRecord([this](const LogRecord& r) { all.push_back(r); });
};

namespace app {
class ThemePreferencesNotifier : public platform::LoggerMixin {};
template <class T>
class TimelineNotifier : public platform::LoggerMixin {};
class HomeTimelineNotifier : public TimelineNotifier<int> {};
}  // namespace app

TEST(Logging, LoggerIsNamedAfterTheRunTimeClassAndDropsFine) {
  Records records;
  app::ThemePreferencesNotifier notifier;
  notifier.log().fine("not kept");
  notifier.log().info("kept");
  ASSERT_EQ(records.all.size(), 1u);
  EXPECT_EQ(records.all[0].loggerName, "ThemePreferencesNotifier");
  EXPECT_EQ(records.all[0].message, "kept");
  EXPECT_EQ(records.all[0].level, LogLevel::info);

  app::HomeTimelineNotifier home;
  const app::TimelineNotifier<int>& base = home;
  // Called through a reference to the base, so the name has to come from the object's dynamic type
  // and not from TimelineNotifier<int>.
  EXPECT_EQ(base.log().name(), "HomeTimelineNotifier");
  EXPECT_EQ(&Logger::get("HomeTimelineNotifier"), &base.log());
  app::TimelineNotifier<QString> generic;
  EXPECT_EQ(generic.log().name(), "TimelineNotifier<QString>");
  // Qualifiers go at every depth of a template's arguments.
  EXPECT_EQ(platform::typeName<std::shared_ptr<app::TimelineNotifier<std::vector<int>>>>(),
            "shared_ptr<TimelineNotifier<vector<int, allocator<int>>>>");
}

TEST(Logging, LoggersNamedInTheEnvironmentPassTheirFineRecords) {
  qputenv("PLOVIX_LOG_FINE", "FineAskedCache,Other");
  Records records;
  Logger::get("FineAskedCache").fine("filled");
  Logger::get("FineNotAsked").fine("dropped");
  // FineAsked is a prefix of the listed FineAskedCache, so a substring search would let this
  // record through.
  Logger::get("FineAsked").fine("dropped too: names match whole");
  // Unset before the ASSERT, which returns from the test on failure and would leave the variable
  // set for later tests.
  qunsetenv("PLOVIX_LOG_FINE");
  ASSERT_EQ(records.all.size(), 1u);
  EXPECT_EQ(records.all[0].loggerName, "FineAskedCache");
  EXPECT_EQ(records.all[0].level, LogLevel::fine);
}

TEST(Logging, SevereGoesToStandardOutput) {
  plovix_test::OutputCapture capture;
  Logger::get("Disk").severe("cannot open the database");
  Logger::get("Disk").info("a note");
  const QByteArray out = capture.standardOutput();
  const QByteArray err = capture.standardError();
  EXPECT_TRUE(out.contains("cannot open the database"));
  EXPECT_FALSE(err.contains("cannot open the database"));
  // Notes go to the developer log only.
  EXPECT_TRUE(err.contains("a note"));
  EXPECT_FALSE(out.contains("a note"));
}

TEST(Logging, DetachedLoggerStaysOutOfTheHierarchy) {
  Records records;
  auto detached = Logger::detached("_decodeThemeData");
  std::vector<QString> own;
  auto sub = detached->onRecord([&](const LogRecord& r) { own.push_back(r.message); });
  detached->warning("unable to decode custom theme data");
  EXPECT_TRUE(records.all.empty());
  EXPECT_EQ(own, std::vector<QString>{"unable to decode custom theme data"});
}

TEST(Logging, LogErrorHandlerLogsAtInfoWithTheErrorAndNoStackTrace) {
  Records records;
  platform::logErrorHandler(std::make_exception_ptr(std::runtime_error("boom")), "frame 1");
  ASSERT_EQ(records.all.size(), 1u);
  const LogRecord& r = records.all[0];
  EXPECT_EQ(r.loggerName, "error handler");
  EXPECT_EQ(r.message, "silently ignoring error");
  EXPECT_EQ(r.level, LogLevel::info);
  EXPECT_EQ(r.errorText, "boom");
  EXPECT_TRUE(r.error);
  EXPECT_TRUE(r.stackTrace.isEmpty());
}

QCoro::Task<int> succeed(int v) { co_return v; }
QCoro::Task<int> fail() {
  // The co_return below makes this a coroutine, so the exception is kept in the task; in a plain
  // function it would escape at the call, before handleError runs.
  throw std::runtime_error("E");
  co_return 0;
}
QCoro::Task<std::optional<int>> absent() { co_return std::nullopt; }

TEST(Logging, HandleErrorSwallowsIntoNothing) {
  int calls = 0;
  QString seen;
  auto callback = [&](std::exception_ptr e, const QString&) {
    ++calls;
    seen = platform::describeError(e);
  };
  EXPECT_EQ(platform::runTask(platform::handleError(succeed(5), callback)), std::optional<int>(5));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(platform::runTask(platform::handleError(fail(), callback)), std::nullopt);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, "E");
  // A success with no value stays a success with no value.
  auto r = platform::runTask(platform::handleError(absent(), callback));
  // The outer optional tells success from failure and the inner one is the task's own value, so
  // absent() gives a filled optional holding an empty one.
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(r->has_value());
  EXPECT_EQ(calls, 1);
  // Without a callback the error is dropped.
  EXPECT_EQ(platform::runTask(platform::handleError(fail())), std::nullopt);
  // A failing callback fails the result.
  auto rethrowing = [](std::exception_ptr, const QString&) { throw std::logic_error("callback"); };
  // Expecting logic_error shows that the callback's exception comes out, not the runtime_error
  // from fail().
  EXPECT_THROW(platform::runTask(platform::handleError(fail(), rethrowing)), std::logic_error);
}

}  // namespace
