// The preference file in a hostile world: failing writes, damaged files,
// values of unknown kinds, two programs on one file, killed writers.
#include "platform/prefs/atomic_file.h"
#include "platform/prefs/preference_json.h"
#include "platform/prefs/preference_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

using platform::FileWriteFailure;
using platform::PreferenceStore;
using Notice = PreferenceStore::Notice;

QByteArray readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

struct PreferenceFile : ::testing::Test {
  QTemporaryDir dir;
  QString path() const { return dir.filePath("shared_preferences.json"); }
  QStringList files() const {
    return QDir(dir.path())
        .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }
  std::vector<Notice> notices;
  std::unique_ptr<PreferenceStore> open(PreferenceStore::Writer writer = {}) {
    auto store = std::make_unique<PreferenceStore>(path(), std::move(writer));
    store->setNoticeHandler([this](const Notice& n) { notices.push_back(n); });
    return store;
  }
  // A file with two settings, as a user has it before the trial.
  QByteArray prepare() {
    auto store = open();
    store->setString("theme", "dark");
    store->setStringList("tabs", {"home", "lists"});
    return readAll(path());
  }
};

// A write that fails part-way, or that reports success while the bytes never
// reached the file (a buffered write on a full disk), leaves the old file as
// it was and no temporary file; the user is told once, not at every write;
// the changes stay in memory and reach the file with the next good write.
TEST_F(PreferenceFile, AFailingWriteKeepsTheOldFileAndIsToldOnce) {
  struct Case {
    const char* name;
    PreferenceStore::Writer writer;
  } cases[] = {
      {"fails half-way",
       [](QIODevice& file, const QByteArray& bytes) {
         file.write(bytes.left(bytes.size() / 2));
         return false;
       }},
      {"claims success, wrote nothing", [](QIODevice&, const QByteArray&) { return true; }},
      {"throws", [](QIODevice&, const QByteArray&) -> bool { throw std::runtime_error("EIO"); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(path());
    notices.clear();
    const QByteArray before = prepare();
    bool failing = true;
    auto store = open([&](QIODevice& file, const QByteArray& bytes) {
      return failing ? c.writer(file, bytes) : file.write(bytes) == bytes.size();
    });
    EXPECT_FALSE(store->setString("theme", "light, a longer value than before"));
    EXPECT_FALSE(store->setBool("compact", true));
    EXPECT_EQ(readAll(path()), before);
    EXPECT_EQ(files(), QStringList{"shared_preferences.json"});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, Notice::Kind::cannotSave);
    EXPECT_EQ(store->getString("theme"), "light, a longer value than before");

    failing = false;
    EXPECT_TRUE(store->setInt("size", 2));
    PreferenceStore reopened(path());
    EXPECT_EQ(reopened.getString("theme"), "light, a longer value than before");
    EXPECT_EQ(reopened.getBool("compact"), true);
    EXPECT_EQ(reopened.getStringList("tabs"), (QStringList{"home", "lists"}));
    EXPECT_EQ(notices.size(), 1u);
  }
}

#ifdef Q_OS_UNIX
// The kernel refuses the bytes (a file size limit, as a full disk would):
// the old file stays whole.
TEST_F(PreferenceFile, AWriteTheSystemRefusesKeepsTheOldFile) {
  const QByteArray before = prepare();
  auto store = open();
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const bool written = store->setString("theme", QString(500, QLatin1Char('x')));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(readAll(path()), before);
  EXPECT_EQ(files(), QStringList{"shared_preferences.json"});
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].kind, Notice::Kind::cannotSave);
}
#endif

// A folder where the file should be: nothing is written over it, the user
// is told, and the store keeps working in memory.
TEST_F(PreferenceFile, AFileThatCannotBeReplacedIsTold) {
  prepare();
  auto store = open();
  ASSERT_TRUE(QFile::remove(path()));
  ASSERT_TRUE(QDir().mkpath(path()));
  EXPECT_FALSE(store->setString("theme", "light"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].kind, Notice::Kind::cannotSave);
  EXPECT_EQ(notices[0].reason, FileWriteFailure::notWritable);
  EXPECT_TRUE(QFileInfo(path()).isDir());
  EXPECT_EQ(store->getString("theme"), "light");
  EXPECT_EQ(files(), QStringList{"shared_preferences.json"});
}

// Truncated, garbage, empty or not an object: the file is moved aside whole
// under a dated name, the user is told where, and writes go to a new file.
TEST_F(PreferenceFile, ADamagedFileIsMovedAsideAndTold) {
  const QByteArray damaged[] = {"{\"theme\": \"dark\", \"tabs\": [\"ho", "\x01\x02garbage", "",
                                "[1, 2]"};
  const QRegularExpression dated("^shared_preferences\\.json\\.damaged-\\d{8}-\\d{6}(-\\d+)?$");
  for (const QByteArray& bytes : damaged) {
    SCOPED_TRACE(bytes.toStdString());
    for (const QString& name : files()) QFile::remove(dir.filePath(name));
    notices.clear();
    writeAll(path(), bytes);
    auto store = open();
    EXPECT_TRUE(store->keys().isEmpty());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, Notice::Kind::damagedKept);
    const QString kept = QFileInfo(notices[0].keptAs).fileName();
    EXPECT_TRUE(dated.match(kept).hasMatch()) << kept.toStdString();
    EXPECT_EQ(readAll(dir.filePath(kept)), bytes);
    EXPECT_TRUE(store->setString("theme", "light"));
    EXPECT_EQ(readAll(dir.filePath(kept)), bytes);
    EXPECT_EQ(files(), (QStringList{"shared_preferences.json", kept}));
  }
}

// A damaged file holding a credential: the copy kept never holds it, in
// whatever shape the damage left it; a value that reads is handed to the
// program (with the other values asked for), one that does not is said to
// be lost. The rest of the copy is as it was.
TEST_F(PreferenceFile, ADamagedFileIsKeptWithoutItsSecrets) {
  struct Case {
    const char* name;
    QByteArray bytes;
    std::optional<QString> cookie;  // read out of it
    QByteArray keptPart;            // still in the copy
  };
  const Case cases[] = {
      {"cut off after it", "{\n  \"cookie\": \"ct0=a; auth_token=SECRET\",\n  \"theme\": \"da",
       "ct0=a; auth_token=SECRET", "\"theme\": \"da"},
      {"escapes in it",
       "{\n  \"cookie\": \"ct0=\\\"q\\\"; auth_token=SECRET\\u0041\",\n  \"userId\": \"2\",\n  [",
       "ct0=\"q\"; auth_token=SECRETA", "\"userId\": \"2\""},
      {"cut off inside it", "{\n  \"theme\": \"dark\",\n  \"cookie\": \"ct0=a; auth_token=SEC",
       std::nullopt, "\"theme\": \"dark\""},
      // A value whose end is not certain takes the rest of the copy with it.
      {"a broken byte inside it",
       "{\n  \"theme\": \"dark\",\n  \"cookie\": \"ct0=a;\x01 auth_token=SECRET\",\n  \"userId\": "
       "\"2\"\n",
       std::nullopt, "\"theme\": \"dark\""},
      {"its quote lost", "{\n  \"theme\": \"dark\",\n  \"cookie\": ct0=a; auth_token=SECRET\",\n",
       std::nullopt, "\"theme\": \"dark\""},
      {"a line break inside it",
       "{\n  \"theme\": \"dark\",\n  \"cookie\": \"ct0=a;\n auth_token=SECRET\",\n  \"userId\": "
       "\"2\"\n",
       std::nullopt, "\"theme\": \"dark\""},
      {"a quote inside it unescaped",
       "{\n  \"theme\": \"dark\",\n  \"cookie\": \"ct0=a\" auth_token=SECRET\",\n", std::nullopt,
       "\"theme\": \"dark\""},
      {"a list", "{\n  \"theme\": \"dark\",\n  \"cookie\": [\n    \"auth_token=SECRET\"]\n",
       std::nullopt, "\"theme\": \"dark\""},
      {"its value on the next line",
       "{\n  \"cookie\":\n    \"auth_token=SECRET\",\n  \"theme\": \"dark\",\n  [",
       "auth_token=SECRET", "\"theme\": \"dark\""},
      {"its key in escapes",
       "{\n  \"c\\u006f\\u006Fkie\": \"auth_token=SECRET\",\n  \"theme\": \"dark\",\n  [",
       "auth_token=SECRET", "\"theme\": \"dark\""},
      {"twice, and as a value",
       "{\"note\": \"cookie\", \"cookie\" : \"old SECRET\", \"cookie\":\"auth_token=SECRET\"",
       "auth_token=SECRET", "\"note\": \"cookie\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& name : files()) QFile::remove(dir.filePath(name));
    notices.clear();
    writeAll(path(), c.bytes);
    PreferenceStore store(path(), {}, {{"cookie"}, {"userId"}});
    store.setNoticeHandler([this](const Notice& n) { notices.push_back(n); });
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, Notice::Kind::damagedKept);
    const QByteArray kept = readAll(notices[0].keptAs);
    EXPECT_FALSE(kept.contains("SECRET")) << kept.toStdString();
    EXPECT_FALSE(kept.contains("SEC")) << kept.toStdString();
    EXPECT_TRUE(kept.contains(c.keptPart)) << kept.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path()));
    EXPECT_FALSE(store.contains("cookie"));
    EXPECT_EQ(store.salvaged().unreadable.contains("cookie"), !c.cookie);
    EXPECT_FALSE(store.salvaged().secretsLeftInFile);
    EXPECT_EQ(store.takeSalvaged("cookie"), c.cookie);
    EXPECT_EQ(store.takeSalvaged("cookie"), std::nullopt);  // handed out once
    // Nothing of it reaches the new file.
    EXPECT_TRUE(store.setString("theme", "light"));
    EXPECT_FALSE(readAll(path()).contains("SEC"));
  }
  EXPECT_EQ(PreferenceStore(path(), {}, {{"cookie"}, {"userId"}}).salvaged().values.size(), 0u);
  // The other values asked for come out as well.
  writeAll(path(), cases[1].bytes);
  PreferenceStore again(path(), {}, {{"cookie"}, {"userId"}});
  EXPECT_EQ(again.takeSalvaged("userId"), "2");

  // Damaged while the program runs (by hand, by another program): the same.
  for (const QString& name : files()) QFile::remove(dir.filePath(name));
  notices.clear();
  PreferenceStore running(path(), {}, {{"cookie"}, {}});
  running.setNoticeHandler([this](const Notice& n) { notices.push_back(n); });
  writeAll(path(), cases[0].bytes);
  EXPECT_TRUE(running.setString("theme", "dark"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].kind, Notice::Kind::damagedKept);
  EXPECT_FALSE(readAll(notices[0].keptAs).contains("SECRET"));
  EXPECT_FALSE(readAll(path()).contains("SECRET"));
}

// A damaged file with a credential that cannot be replaced by a copy
// without it (every write fails here): it stays as it is, the store says that
// its secrets stay in it and why, and nothing is saved over it.
TEST_F(PreferenceFile, ADamagedFileThatCannotBeKeptSaysItsSecretsStay) {
  const QByteArray bytes = "{\n  \"cookie\": \"auth_token=SECRET\",\n  \"theme\": \"da";
  writeAll(path(), bytes);
  PreferenceStore store(path(), [](QIODevice&, const QByteArray&) { return false; },
                        {{"cookie"}, {}});
  store.setNoticeHandler([this](const Notice& n) { notices.push_back(n); });
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].kind, Notice::Kind::cannotRead);
  EXPECT_TRUE(store.salvaged().secretsLeftInFile);
  EXPECT_EQ(store.takeSalvaged("cookie"), "auth_token=SECRET");
  EXPECT_EQ(readAll(path()), bytes);
  EXPECT_EQ(files(), QStringList{"shared_preferences.json"});
  EXPECT_FALSE(store.setString("theme", "light"));
  EXPECT_EQ(store.lastWriteFailure(), FileWriteFailure::notWritable);
  EXPECT_EQ(store.writeBlocked(), FileWriteFailure::notWritable);
  EXPECT_EQ(readAll(path()), bytes);
}

// Values the store does not read (null, objects, numbers beyond 64 bits,
// lists of numbers) are written back as they were read.
TEST_F(PreferenceFile, ValuesOfUnknownKindsAreWrittenBackAsRead) {
  writeAll(path(),
           R"({"big": 18446744073709551615, "none": null, "nested": {"a": [1, {"b": "c"}]},)"
           R"( "numbers": [1, 2.5], "theme": "dark"})");
  {
    auto store = open();
    EXPECT_EQ(store->kindOf("none"), platform::PreferenceKind::other);
    EXPECT_THROW(store->getString("none"), platform::PreferenceTypeError);
    EXPECT_TRUE(store->setString("theme", "light"));
  }
  QString error;
  const auto values = platform::parsePreferenceJson(readAll(path()), &error);
  ASSERT_TRUE(values) << error.toStdString();
  const std::map<QString, QByteArray> expected{{"big", "18446744073709551615"},
                                               {"none", "null"},
                                               {"nested", R"({"a":[1,{"b":"c"}]})"},
                                               {"numbers", "[1,2.5]"}};
  for (const auto& [key, json] : expected) {
    auto it = values->find(key);
    ASSERT_NE(it, values->end()) << key.toStdString();
    EXPECT_EQ(platform::writePreferenceValue(it->second), json) << key.toStdString();
  }
  EXPECT_EQ(std::get<QString>(values->at("theme")), "light");
}

// Two programs on one data folder: each write merges its own changed keys
// into the file as it is on disk, so neither loses the other's changes.
TEST_F(PreferenceFile, TwoStoresOnOneFileBothKeepTheirChanges) {
  {
    auto first = open();
    first->setString("shared", "old");
    first->setString("dropped", "x");
  }
  auto a = open();
  auto b = open();
  EXPECT_TRUE(a->setString("fromA", "1"));
  EXPECT_TRUE(b->setString("fromB", "2"));
  EXPECT_TRUE(b->remove("dropped"));
  EXPECT_TRUE(a->setString("shared", "new"));
  EXPECT_TRUE(a->update({{"listA", QStringList{"x"}}, {"fromA", std::nullopt}}));
  PreferenceStore next(path());
  EXPECT_EQ(next.keys(), (QStringList{"fromB", "listA", "shared"}));
  EXPECT_EQ(next.getString("shared"), "new");
  EXPECT_EQ(next.getString("fromB"), "2");
  // Each store also sees what the other wrote once it writes itself.
  EXPECT_EQ(a->getString("fromB"), "2");
}

// Several keys in one write: both or neither reach the file.
TEST_F(PreferenceFile, SeveralKeysAreOneWrite) {
  int writes = 0;
  bool fail = false;
  auto store = open([&](QIODevice& file, const QByteArray& bytes) {
    ++writes;
    return !fail && file.write(bytes) == bytes.size();
  });
  EXPECT_TRUE(store->update({{"filters", QStringList{"a"}}, {"bindings", QStringList{"b"}}}));
  EXPECT_EQ(writes, 1);
  fail = true;
  EXPECT_FALSE(store->update({{"filters", QStringList{}}, {"bindings", std::nullopt}}));
  PreferenceStore reopened(path());
  EXPECT_EQ(reopened.getStringList("filters"), QStringList{"a"});
  EXPECT_EQ(reopened.getStringList("bindings"), QStringList{"b"});
}

// What an interrupted write left is removed at start; the user's own files
// beside it stay, whatever their names look like.
TEST_F(PreferenceFile, StrayTemporaryFilesAreRemovedAtStart) {
  const QByteArray before = prepare();
  const QString stray = platform::temporaryPathOf(path());
  writeAll(stray, "{\"half");
  const QStringList own{"shared_preferences.json.Backup",
                        "shared_preferences.json.bak001",
                        "shared_preferences.json.2024v1",
                        "shared_preferences.json.ORIGIN",
                        "shared_preferences.json.Ab12Cd",
                        "shared_preferences.json.backup",
                        "shared_preferences.json.tmp",
                        "shared_preferences.json.plovix-tmp-ab",
                        "shared_preferences.json.plovix-tmp-abcdef.old"};
  for (const QString& name : own) writeAll(dir.filePath(name), "{}");
  auto store = open();
  QStringList expected = own;
  expected << "shared_preferences.json";
  expected.sort();
  EXPECT_EQ(files(), expected);
  EXPECT_FALSE(QFileInfo::exists(stray));
  EXPECT_EQ(readAll(path()), before);
  EXPECT_TRUE(notices.empty());
}

#ifdef Q_OS_UNIX
// A preference file that is a link to a file elsewhere: writes go through
// the link into its target and the link stays a link.
TEST_F(PreferenceFile, ALinkedFileKeepsItsLink) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("elsewhere"));
  const QString target = dir.filePath("elsewhere/settings.json");
  PreferenceStore(target).setString("theme", "dark");
  ASSERT_TRUE(QFile::link(target, path()));
  {
    auto store = open();
    EXPECT_EQ(store->getString("theme"), "dark");
    EXPECT_TRUE(store->setString("theme", "light"));
  }
  EXPECT_TRUE(QFileInfo(path()).isSymLink());
  EXPECT_EQ(QFileInfo(path()).symLinkTarget(), target);
  PreferenceStore reopened(path());
  EXPECT_EQ(reopened.getString("theme"), "light");
  EXPECT_EQ(QDir(dir.filePath("elsewhere")).entryList(QDir::Files | QDir::Hidden),
            QStringList{"settings.json"});
  EXPECT_TRUE(notices.empty());
}
#endif

// Writers killed at any moment, 20 times over: the file parses after each
// kill, and after the next start nothing but the file is left.
TEST_F(PreferenceFile, KilledWritersLeaveAFileThatParses) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    QProcess writer;
    writer.start(QStringLiteral(PREFS_WRITER_PATH), {path()});
    ASSERT_TRUE(writer.waitForStarted());
    // Killed after a varying number of finished writes, mid-way in the next.
    int finished = 0;
    while (finished < 1 + round % 4) {
      ASSERT_TRUE(writer.waitForReadyRead(30000)) << writer.readAllStandardError().toStdString();
      finished += static_cast<int>(writer.readAllStandardOutput().count('\n'));
    }
    writer.kill();
    writer.waitForFinished();
    QString error;
    const auto values = platform::parsePreferenceJson(readAll(path()), &error);
    ASSERT_TRUE(values) << error.toStdString();
    EXPECT_TRUE(values->count("round"));
    EXPECT_EQ(values->at("counter"), values->at("round"));  // one write holds both
    for (const QString& name : files())
      EXPECT_FALSE(name.contains("damaged")) << name.toStdString();
  }
  auto next = open();
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(next->contains("round"));
  EXPECT_EQ(files(), QStringList{"shared_preferences.json"});
}

}  // namespace
