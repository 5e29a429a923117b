/*
 * Runs the program's global set-up against a temporary data folder and checks the lines it logs,
 * the globals it fills and what a second start keeps or empties. The fixture redirects the
 * ProgramData variable before each of its tests and restores it afterwards, so a test may change
 * or unset it freely. Directory lookup is also run alone, for a missing parent, an unset variable
 * and an empty one. The edition choice is a plain function of the name and needs no fixture.
 */
#include "captured_log.h"
#include "platform/async/run_task.h"
#include "platform/downloads/download_manager.h"
#include "plovix/db/app_records.h"
#include "plovix/global.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plovix;

namespace {

// Captures the log for as long as it lives; lines() takes a new snapshot at each call, so later
// calls include what was logged in between.
struct Printed {
  plovix_test::CapturedLog log;
  QStringList lines() const {
    QStringList out;
    for (const auto& l : log.snapshot()) out << QString::fromStdString(l);
    return out;
  }
};

// Points "ProgramData" at a temporary folder for one test.
class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(programData.isValid());
    // Kept apart from the value because qgetenv gives an empty result both for an unset variable
    // and for one set to nothing.
    hadVariable = qEnvironmentVariableIsSet("ProgramData");
    previous = qgetenv("ProgramData");
    qputenv("ProgramData", QFile::encodeName(programData.path()));
  }
  void TearDown() override {
    if (hadVariable)
      qputenv("ProgramData", previous);
    else
      qunsetenv("ProgramData");
  }
  QString dataDir() const { return QDir(programData.path()).filePath("plovix"); }

  QTemporaryDir programData;
  bool hadVariable = false;
  QByteArray previous;
};

TEST_F(StartUp, SetsUpTheDataDirectoryDatabaseAndDownloadsFolder) {
  AppGlobals globals;
  {
    Printed printed;
    platform::runTask(initGlobal(globals, {QStringLiteral("plovix"), 3}));
    // The messages say "directory created" and then "directory already exists": the first request
    // for the data directory creates it, the later ones find it.
    const QStringList expected{
        "packageName: plovix",    "目录已创建：" + dataDir(), "目录已存在：" + dataDir(),
        dataDir() + "/downloads", "目录已存在：" + dataDir(),
    };
    ASSERT_GE(printed.lines().size(), 6);
    EXPECT_EQ(printed.lines().mid(0, 5), expected);
    EXPECT_TRUE(printed.lines()[5].startsWith("Running on "));
  }
  EXPECT_TRUE(globals.isMainEdition);
  EXPECT_EQ(globals.dataDirectory, dataDir());
  EXPECT_TRUE(QFileInfo(dataDir()).isDir());
  EXPECT_EQ(globals.downloadsPath, dataDir() + "/downloads");
  EXPECT_TRUE(QFileInfo(globals.downloadsPath).isDir());
  ASSERT_TRUE(globals.localDatabase);
  EXPECT_EQ(globals.localDatabase->database().path(), QDir(dataDir()).filePath("default.sqlite"));
  ASSERT_TRUE(globals.downloadManager);
  EXPECT_TRUE(globals.downloadManager->isInitialised());
  EXPECT_EQ(globals.downloadManager->directory(), dataDir());
  ASSERT_TRUE(globals.appHttpClient);

  // A card height of this run, and a bookmark count, before the next start.
  globals.localDatabase->setCardHeight("42", 250.5);
  EXPECT_EQ(globals.localDatabase->cardHeight("42"), 250.5);
  StoredTweet kept;
  kept.tid = "7";
  globals.localDatabase->bookMarks().put(kept);
  // Lets go of the first run's database and download manager before the second start opens the
  // same folder, so what is read next comes from disk.
  globals = {};

  Printed printed;
  platform::runTask(initGlobal(globals, {QStringLiteral("plovix"), 3}));
  EXPECT_EQ(printed.lines().value(1), "目录已存在：" + dataDir());
  EXPECT_FALSE(globals.localDatabase->cardHeight("42"));  // emptied at every start
  EXPECT_EQ(globals.localDatabase->frameTemps().count(), 0);
  EXPECT_EQ(globals.localDatabase->bookMarks().count(), 1);  // the rest is kept
}

TEST_F(StartUp, AMissingParentFailsTheStart) {
  // Two levels are missing here, and the start must fail without creating either of them.
  qputenv("ProgramData", QFile::encodeName(programData.filePath("missing/deeper")));
  Printed quiet;
  EXPECT_ANY_THROW(platform::runTask(getUserApplicationDocumentsDirectory()));
  EXPECT_FALSE(QFileInfo(programData.filePath("missing")).exists());
}

TEST_F(StartUp, WithoutProgramDataThePerUserDataFolderStandsIn) {
  // Sends the standard locations to Qt's test folders, so the recursive removal below can't touch
  // the user's real data. It has to stay on until that removal is done.
  QStandardPaths::setTestModeEnabled(true);
  qunsetenv("ProgramData");
  Printed quiet;
  const QString expected =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
          .filePath("plovix");
  EXPECT_EQ(platform::runTask(getUserApplicationDocumentsDirectory()), expected);
  EXPECT_TRUE(QFileInfo(expected).isDir());
  QDir(expected).removeRecursively();
  QStandardPaths::setTestModeEnabled(false);

  // Set but empty: plovix under the working directory.
  qputenv("ProgramData", "");
  // The result is now a relative path, so the working directory moves into the temporary folder to
  // catch the new directory, and moves back before that folder is deleted.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(programData.path()));
  EXPECT_EQ(platform::runTask(getUserApplicationDocumentsDirectory()), "plovix");
  EXPECT_TRUE(QFileInfo(programData.filePath("plovix")).isDir());
  QDir::setCurrent(before);
}

TEST(Edition, ANameContainingTheBookmarkEditionsNameSelectsIt) {
  struct Case {
    const char* name;
    bool main;
  };
  // The match is a case-sensitive substring: "my-plovixmarks-2" selects the bookmark edition,
  // while "PlovixMarks" and an empty name stay with the main one.
  const Case cases[] = {{"plovix", true},
                        {"plovixmarks", false},
                        {"my-plovixmarks-2", false},
                        {"PlovixMarks", true},
                        {"", true}};
  for (const auto& c : cases) EXPECT_EQ(isMainEditionName(c.name), c.main) << c.name;
}

}  // namespace
