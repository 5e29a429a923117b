#include "ketrion/util/console.h"
#include "platform/async/run_task.h"
#include "platform/downloads/download_manager.h"
#include "plovix/db/app_records.h"
#include "plovix/global.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plovix;

namespace {

struct Printed {
  QStringList lines;
  ketrion::console::Sink old = ketrion::console::setSink(
      [this](std::string_view l) { lines << QString::fromUtf8(l.data(), qsizetype(l.size())); });
  ~Printed() { ketrion::console::setSink(old); }
};

// Points "ProgramData" at a temporary folder for one test.
class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(programData.isValid());
    hadVariable = qEnvironmentVariableIsSet("ProgramData");
    previous = qgetenv("ProgramData");
    qputenv("ProgramData", QFile::encodeName(programData.path()));
  }
  void TearDown() override {
    localDatabase.reset();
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
  {
    Printed printed;
    platform::runTask(initGlobal({QStringLiteral("plovix"), 3}));
    const QStringList expected{
        "packageName: plovix",    "目录已创建：" + dataDir(), "目录已存在：" + dataDir(),
        dataDir() + "/downloads", "目录已存在：" + dataDir(),
    };
    ASSERT_GE(printed.lines.size(), 6);
    EXPECT_EQ(printed.lines.mid(0, 5), expected);
    EXPECT_TRUE(printed.lines[5].startsWith("Running on "));
  }
  EXPECT_TRUE(isMainEdition);
  EXPECT_TRUE(QFileInfo(dataDir()).isDir());
  EXPECT_EQ(downloadsPath, dataDir() + "/downloads");
  EXPECT_TRUE(QFileInfo(downloadsPath).isDir());
  ASSERT_TRUE(localDatabase);
  EXPECT_EQ(localDatabase->database().path(), QDir(dataDir()).filePath("default.sqlite"));
  EXPECT_TRUE(platform::downloads::DownloadManager::instance().isInitialised());

  // A card height of this run, and a bookmark count, before the next start.
  storeCardHeight(*localDatabase, "42", 250.5);
  EXPECT_EQ(cardHeight(*localDatabase, "42"), 250.5);
  StoredTweet kept;
  kept.tid = "7";
  localDatabase->bookMarks().put(kept);
  localDatabase.reset();

  Printed printed;
  platform::runTask(initGlobal({QStringLiteral("plovix"), 3}));
  EXPECT_EQ(printed.lines.value(1), "目录已存在：" + dataDir());
  EXPECT_FALSE(cardHeight(*localDatabase, "42"));  // emptied at every start
  EXPECT_EQ(localDatabase->frameTemps().count(), 0);
  EXPECT_EQ(localDatabase->bookMarks().count(), 1);  // the rest is kept
}

TEST_F(StartUp, AMissingParentFailsTheStart) {
  qputenv("ProgramData", QFile::encodeName(programData.filePath("missing/deeper")));
  Printed quiet;
  EXPECT_ANY_THROW(platform::runTask(getUserApplicationDocumentsDirectory()));
  EXPECT_FALSE(QFileInfo(programData.filePath("missing")).exists());
}

TEST(Edition, ANameContainingTheBookmarkEditionsNameSelectsIt) {
  struct Case {
    const char* name;
    bool main;
  };
  const Case cases[] = {{"plovix", true},
                        {"plovixmarks", false},
                        {"my-plovixmarks-2", false},
                        {"PlovixMarks", true},
                        {"", true}};
  for (const auto& c : cases) EXPECT_EQ(isMainEditionName(c.name), c.main) << c.name;
}

}  // namespace
