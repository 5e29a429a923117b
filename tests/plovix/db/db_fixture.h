#pragma once
// A local database in a temporary folder, reopened on demand.

#include "plovix/db/local_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace plovix_test {

class LocalDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    reopen();
  }
  void reopen() {
    db.reset();
    db = plovix::LocalDatabase::open(dir.path());
  }

  QTemporaryDir dir;
  std::shared_ptr<plovix::LocalDatabase> db;
};

}  // namespace plovix_test
