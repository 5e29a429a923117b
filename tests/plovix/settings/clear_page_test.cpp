/*
 * These tests check that clearing the cache empties the bookmarks and the card heights together or
 * leaves both as they were. Each test fills a real database in a temporary folder, acts on a
 * ClearPage over it, and compares the stores, the page's count and the reported toast.
 */
#include "plovix/components/settings/widgets/clear_page.h"

#include "plovix/db/app_records.h"
#include "plovix/db/local_database.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/qel_button.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

using namespace plovix;

struct Clear : ::testing::Test {
  // Declared before db, so it is destroyed after it and the folder outlives the open database.
  QTemporaryDir dir;
  std::shared_ptr<LocalDatabase> db = LocalDatabase::open(dir.path());

  void fill(int bookmarks, int heights) {
    db->writeTxn([&] {
      for (int i = 0; i < bookmarks; ++i) {
        BookMarks b;
        b.tid = QString::number(100 + i);
        db->bookMarks().put(b);
      }
      // As an older version kept them, in the file.
      for (int i = 0; i < heights; ++i) db->frameTemps().put(FrameTemp{QString::number(i), 120.0});
    });
    // As this run keeps them.
    for (int i = 0; i < heights; ++i) db->setCardHeight(QString::number(i), 120.0);
  }

  // Another connection makes every deletion of card heights fail.
  void failHeightDeletes() {
    // The trigger is part of the database file, so it stays in force for db's own connection after
    // this one is closed. It fires per deleted row, so the table must already hold heights for a
    // clear to fail.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(dir.filePath("default.sqlite").toUtf8().constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TRIGGER keep BEFORE DELETE ON \"FrameTemp\" "
                           "BEGIN SELECT RAISE(ABORT, 'kept'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
  }
};

TEST_F(Clear, ShowsTheCountAndEmptiesBothStores) {
  fill(3, 4);
  QStringList toasts;
  ClearPage page(db, [&](const QString& t) { toasts << t; });
  EXPECT_EQ(page.tile()->subtitleText()->text(), "Bookmark Count: 3");
  QTest::mouseClick(page.clearButton(), Qt::LeftButton);
  EXPECT_EQ(db->bookMarks().count(), 0);
  EXPECT_EQ(db->frameTemps().count(), 0);
  EXPECT_FALSE(db->cardHeight("0"));
  EXPECT_EQ(page.tile()->subtitleText()->text(), "Bookmark Count: 0");
  EXPECT_EQ(toasts, QStringList{"Clear Success"});
}

// Clearing must not stop early at a bookmark count of 0; a page without a toast callback must work
// as well.
TEST_F(Clear, NoBookmarksStillEmptiesTheCardHeights) {
  fill(0, 2);
  ClearPage page(db, nullptr);
  EXPECT_EQ(page.count(), 0);
  page.clear();
  EXPECT_EQ(db->frameTemps().count(), 0);
}

TEST_F(Clear, BothOrNeither) {
  fill(2, 2);
  failHeightDeletes();
  QStringList toasts;
  ClearPage page(db, [&](const QString& t) { toasts << t; });
  page.clear();
  EXPECT_EQ(toasts, QStringList{"unable to clear the cache"}) << "no success reported";
  EXPECT_EQ(db->bookMarks().count(), 2) << "the bookmarks' deletion is rolled back";
  EXPECT_EQ(db->frameTemps().count(), 2);
  // The height kept for this run must survive along with the rows in the file.
  EXPECT_EQ(db->cardHeight("1"), 120.0);
  EXPECT_EQ(page.count(), 2);
}

TEST_F(Clear, WithoutADatabaseThereIsNothingToClear) {
  ClearPage page(nullptr, nullptr);
  EXPECT_EQ(page.count(), 0);
  page.clear();
  EXPECT_EQ(page.count(), 0);
}

}  // namespace
