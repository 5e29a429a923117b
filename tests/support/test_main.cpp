// One headless Qt application for all tests of an executable; deferred
// deletes are drained after the tests.
#include "crash_report.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  plovix_test::installCrashReport();
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return result;
}
