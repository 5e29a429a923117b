// One headless Qt application for all tests of an executable; what the
// tests left waiting is ended after them.
#include "after_tests.h"
#include "crash_report.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  plovix_test::installCrashReport();
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  plovix_test::endWhatTheTestsLeft(true);
  plovix_test::removeCrashReport();
  return result;
}
