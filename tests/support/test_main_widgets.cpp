// The widget tests' main: one offscreen QApplication for the executable.
#include "after_tests.h"
#include "crash_report.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  plovix_test::installCrashReport();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  plovix_test::endWhatTheTestsLeft(true);
  plovix_test::removeCrashReport();
  return result;
}
