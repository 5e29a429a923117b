#include "platform/async/clock.h"
#include "platform/db/collection.h"
#include "platform/db/kept_writes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sqlite3.h>
#include <thread>

using namespace platform::db;

namespace {

// A small record of every kind the layer stores.
struct Note {
  QString id;
  std::optional<QString> text;
  std::optional<int64_t> rank;
  std::optional<double> weight;
  std::optional<bool> done;
};

const CollectionSchema& noteSchema() {
  static const CollectionSchema s{QStringLiteral("Note"),
                                  {{QStringLiteral("id"), PropertyType::string, true},
                                   {QStringLiteral("text"), PropertyType::string, true},
                                   {QStringLiteral("rank"), PropertyType::long_, true},
                                   {QStringLiteral("weight"), PropertyType::double_},
                                   {QStringLiteral("done"), PropertyType::bool_}}};
  return s;
}

}  // namespace

template <>
struct platform::db::CollectionTraits<Note> {
  static Row serialize(const Note& n, int64_t& key) {
    key = keyHash(n.id);
    Row row{n.id, std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{}};
    if (n.text) row[1] = *n.text;
    if (n.rank) row[2] = *n.rank;
    if (n.weight) row[3] = *n.weight;
    if (n.done) row[4] = *n.done;
    return row;
  }
  static Note deserialize(const Row& row) {
    return {stringAt(row, 1).value_or(QString()), stringAt(row, 2), longAt(row, 3),
            doubleAt(row, 4), boolAt(row, 5)};
  }
};

namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override { reopen(); }
  void reopen(int64_t maxSize = 128ll * 1024 * 1024) {
    db.reset();
    db = Database::open(
        {dir.path(), QStringLiteral("default"), maxSize},
        {noteSchema(), CollectionSchema{QStringLiteral("Other"),
                                        {{QStringLiteral("id"), PropertyType::string}}}});
    notes.emplace(*db, 0);
  }
  Note note(const QString& id, const QString& text, int64_t rank = 1) {
    return {id, text, rank, 0.5, true};
  }

  QTemporaryDir dir;
  std::shared_ptr<Database> db;
  std::optional<Collection<Note>> notes;
};

TEST(KeyHash, MatchesTheKnownVectors) {
  EXPECT_EQ(keyHash(QString()), -3750763034362895579ll);
  EXPECT_EQ(keyHash(QStringLiteral("abc")), -1983763625871892739ll);
  // A character outside the BMP hashes as its two surrogate units.
  EXPECT_EQ(keyHash(QString::fromUtf8("\xF0\x9F\x98\x80")),
            keyHash(QString(QChar(0xD83D)) + QChar(0xDE00)));
  // Same identifier from different parts: same key.
  EXPECT_EQ(keyHash(QStringLiteral("456") + QStringLiteral("123")),
            keyHash(QStringLiteral("45") + QStringLiteral("6123")));
}

TEST_F(DatabaseTest, PutGetReplaceDeleteClearCount) {
  notes->put(note("a", "first"));
  notes->put(note("b", "second"));
  EXPECT_EQ(notes->count(), 2);
  notes->put(note("a", "replaced", 7));
  EXPECT_EQ(notes->count(), 2);
  auto a = notes->get("a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->text, "replaced");
  EXPECT_EQ(a->rank, 7);
  EXPECT_EQ(a->weight, 0.5);
  EXPECT_EQ(a->done, true);
  EXPECT_FALSE(notes->get("missing"));

  EXPECT_TRUE(notes->remove("a"));
  EXPECT_FALSE(notes->remove("a"));
  EXPECT_EQ(notes->count(), 1);
  notes->clear();
  EXPECT_EQ(notes->count(), 0);
}

TEST_F(DatabaseTest, AbsentValuesReadBackAbsent) {
  notes->put({"none", std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  // The stored forms of absent: the smallest long and NaN.
  notes->put({"sentinels", QString(), std::numeric_limits<int64_t>::min(),
              std::numeric_limits<double>::quiet_NaN(), false});
  auto none = notes->get("none");
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->text);
  EXPECT_FALSE(none->rank);
  EXPECT_FALSE(none->weight);
  EXPECT_FALSE(none->done);
  auto s = notes->get("sentinels");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->text, QString(""));  // empty is not absent
  EXPECT_FALSE(s->rank);
  EXPECT_FALSE(s->weight);
  EXPECT_EQ(s->done, false);
  // Zero is a value.
  notes->put({"zero", QString(), 0, 0.0, false});
  EXPECT_EQ(notes->get("zero")->rank, 0);
  EXPECT_EQ(notes->get("zero")->weight, 0.0);
}

TEST_F(DatabaseTest, QueriesFilterSortAndLimit) {
  notes->putAll({note("1", "Hello world", 3), note("2", "hello there", 1),
                 note("3", "say HELLO", 2), note("4", "it's 'quoted'; DROP TABLE Note", 4)});
  auto hits = notes->filter().contains(2, "Hello").findAll();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].id, "1");
  EXPECT_EQ(notes->filter().contains(2, "hello").count(), 1);
  EXPECT_EQ(notes->filter().contains(2, "'quoted'; DROP").count(), 1);
  EXPECT_EQ(notes->filter().contains(2, "%").count(), 0);  // no pattern syntax
  EXPECT_EQ(notes->filter().equalTo(2, QString("say HELLO")).findFirst()->id, "3");
  EXPECT_FALSE(notes->filter().equalTo(2, QString("say hello")).findFirst());

  auto sorted = notes->filter().sortBy(3, true).limit(2).findAll();
  ASSERT_EQ(sorted.size(), 2u);
  EXPECT_EQ(sorted[0].id, "4");
  EXPECT_EQ(sorted[1].id, "1");
  EXPECT_EQ(notes->filter().contains(2, "l").equalTo(3, int64_t(1)).findAll().size(), 1u);
  EXPECT_THROW(notes->filter().equalTo(9, int64_t(1)).findAll(), std::invalid_argument);

  // One column of the matches only.
  auto ranks = notes->filter().contains(2, "e").sortBy(3).findValues(3);
  EXPECT_EQ(ranks, (std::vector<platform::db::Value>{int64_t(1), int64_t(3), int64_t(4)}));
  EXPECT_TRUE(notes->filter().contains(2, "absent").findValues(2).empty());
  EXPECT_THROW(notes->filter().findValues(9), std::invalid_argument);
}

// The text search matches characters, on the database's connection and on
// a reader's, with the same keys in the same order.
TEST_F(DatabaseTest, TextSearchMatchesCharactersAlikeOnAReader) {
  notes->putAll({note("1", QString::fromUtf8("un café noir")), note("2", "cafe"),
                 note("3", QString::fromUtf8("🙂 smile 🙂")), note("4", "Café")});
  notes->put({"5", std::nullopt, 1, 0.5, true});
  const auto reader = db->textReader(0, 2);
  ASSERT_TRUE(reader);
  auto keys = [](std::initializer_list<const char*> ids) {
    std::vector<int64_t> out;
    for (const char* id : ids) out.push_back(keyHash(QString::fromLatin1(id)));
    std::sort(out.begin(), out.end());
    return out;
  };
  const struct {
    QString part;
    std::vector<int64_t> found;
  } cases[] = {
      {QString::fromUtf8("é"), keys({"1", "4"})},
      {QString::fromUtf8("caf"), keys({"1", "2"})},  // case-sensitive
      {QString::fromUtf8("🙂 s"), keys({"3"})},
      {QString::fromUtf8("e\u0301"), {}},       // another spelling is another text
      {QString(), keys({"1", "2", "3", "4"})},  // an absent text matches nothing
      {QStringLiteral("x"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part.toStdString());
    auto q = notes->filter();
    q.contains(2, c.part);
    EXPECT_EQ(q.findKeys(), c.found);
    EXPECT_EQ(reader->findKeys(q.spec()), c.found);
  }
  // A limit keeps the first in key order.
  auto first = notes->filter();
  first.contains(2, QString::fromUtf8("é")).limit(1);
  EXPECT_EQ(first.findKeys(), std::vector<int64_t>{keys({"1", "4"}).front()});
  EXPECT_EQ(reader->findKeys(first.spec()), first.findKeys());
}

// A reader gives each text as the database does, in the keys' order: a gone
// row is left out, an absent text is empty, a text of many pages is whole.
// Calls overlapping on several threads each read all of theirs, beside
// spare connections asked for past the reader's number, and a call whose
// receiver throws leaves the reader as it was.
TEST_F(DatabaseTest, AReaderGivesTheTextsAsTheDatabaseDoesFromAnyThread) {
  QString large;
  for (int i = 0; large.size() < 300 * 1024; ++i)
    large += QStringLiteral("line %1 é 🙂\n").arg(i);
  notes->putAll({note("1", "one"), note("2", large), note("3", QString())});
  notes->put({"4", std::nullopt, 1, 0.5, true});
  const auto reader = db->textReader(0, 2);
  ASSERT_TRUE(reader);
  const auto key = [](const char* id) { return keyHash(QString::fromLatin1(id)); };
  const std::vector<int64_t> keys{key("2"), key("gone"), key("4"), key("1"), key("3"), key("2")};
  const std::vector<std::string> want{large.toStdString(), "", "one", "", large.toStdString()};
  ASSERT_EQ(db->utf8Values(0, keys, 2), want);
  EXPECT_EQ(reader->utf8Values(keys), want);

  std::vector<std::vector<std::string>> got(6);
  std::vector<std::thread> threads;
  for (auto& out : got)
    threads.emplace_back([&reader, &keys, &out] {
      reader->openSpareLane();
      reader->openSpareLane();
      for (int round = 0; round < 5; ++round) {
        out.clear();
        reader->forEachUtf8Value(keys, [&out](std::string_view text) { out.emplace_back(text); });
      }
    });
  for (auto& t : threads) t.join();
  for (const auto& out : got) EXPECT_EQ(out, want);

  int calls = 0;
  EXPECT_THROW(reader->forEachUtf8Value(keys,
                                        [&calls](std::string_view) {
                                          if (++calls == 2) throw std::runtime_error("stop");
                                        }),
               std::runtime_error);
  EXPECT_EQ(reader->utf8Values(keys), want);
  // It reads what was written since.
  notes->put(note("1", "changed"));
  EXPECT_EQ(reader->utf8Values({key("1")}), std::vector<std::string>{"changed"});
}

TEST_F(DatabaseTest, WatchersSeeCommittedChangesOnly) {
  std::vector<size_t> seen;
  auto sub =
      notes->filter().watch([&](const std::vector<Note>& all) { seen.push_back(all.size()); });
  ASSERT_EQ(seen, std::vector<size_t>{0});
  notes->put(note("a", "x"));
  EXPECT_EQ(seen, (std::vector<size_t>{0, 1}));

  // One transaction, one notice, after the commit.
  db->writeTxn([&] {
    notes->put(note("b", "y"));
    notes->put(note("c", "z"));
    EXPECT_EQ(seen.size(), 2u);
  });
  EXPECT_EQ(seen, (std::vector<size_t>{0, 1, 3}));

  // A change to another collection, or a rolled back one, says nothing.
  Collection<Note> other(*db, 1);
  EXPECT_ANY_THROW(db->writeTxn([&] {
    notes->put(note("d", "w"));
    throw std::runtime_error("stop");
  }));
  EXPECT_EQ(seen.size(), 3u);

  sub.cancel();
  notes->clear();
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(DatabaseTest, FailedTransactionLeavesNothingBehind) {
  notes->put(note("kept", "before"));
  EXPECT_THROW(db->writeTxn([&] {
    notes->put(note("new", "x"));
    notes->remove("kept");
    notes->clear();
    throw std::runtime_error("midway");
  }),
               std::runtime_error);
  EXPECT_EQ(notes->count(), 1);
  EXPECT_EQ(notes->get("kept")->text, "before");
  EXPECT_FALSE(db->inWriteTxn());
  // The database takes writes again.
  notes->put(note("after", "y"));
  EXPECT_EQ(notes->count(), 2);
}

TEST_F(DatabaseTest, ANestedTransactionThatFailsLeavesTheOuterOneWhole) {
  db->writeTxn([&] {
    notes->put(note("outer", "kept"));
    EXPECT_THROW(db->writeTxn([&] {
      notes->put(note("inner", "dropped"));
      notes->remove("outer");
      throw std::runtime_error("inner");
    }),
                 std::runtime_error);
    notes->put(note("after", "kept"));
  });
  EXPECT_TRUE(notes->get("outer"));
  EXPECT_TRUE(notes->get("after"));
  EXPECT_FALSE(notes->get("inner"));
}

TEST_F(DatabaseTest, RecordsSurviveReopening) {
  notes->put(note("a", "persisted", 9));
  reopen();
  EXPECT_EQ(notes->get("a")->rank, 9);
}

TEST_F(DatabaseTest, AFullDatabaseFailsTheWriteAndKeepsWhatWasStored) {
  reopen(256 * 1024);
  notes->put(note("first", "kept"));
  const QString big(4000, u'x');
  bool full = false;
  for (int i = 0; i < 1000 && !full; ++i) {
    try {
      db->writeTxn([&] {
        for (int j = 0; j < 10; ++j) notes->put(note(QString("b%1-%2").arg(i).arg(j), big));
      });
    } catch (const DatabaseError& e) {
      EXPECT_EQ(e.kind(), DatabaseErrorKind::full);
      EXPECT_EQ(QString::fromStdString(e.what()), databaseFullMessage());
      full = true;
    }
  }
  ASSERT_TRUE(full);
  const auto stored = notes->count();
  EXPECT_EQ(notes->get("first")->text, "kept");
  EXPECT_EQ(stored % 10, 1);  // whole batches only
  // Clearing makes room again.
  notes->clear();
  notes->put(note("again", "fits"));
  EXPECT_EQ(notes->count(), 1);
}

// Another program holding the file: a write never waits for it. writeTxn
// fails at once; writeSoon keeps its writes, in order, tries them again on
// the clock until the file is free, and a kept one that fails otherwise is
// heard once and dropped without stopping the others.
TEST_F(DatabaseTest, AHeldFileIsNeverWaitedForAndWritesSoonKeepTheirOrder) {
  notes->put(note("a", "before"));
  platform::VirtualClock clock;
  db->setClock(&clock);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db->path().toUtf8().constData(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  try {
    notes->put(note("x", "now"));
    ADD_FAILURE() << "the write went through a held file";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.kind(), DatabaseErrorKind::busy);
  }
  int failed = 0;
  const auto put = [this](Note n) { return [this, n] { notes->put(n); }; };
  EXPECT_FALSE(db->writeSoon(put(note("a", "first"))));
  EXPECT_FALSE(db->writeSoon([] { throw std::runtime_error("cannot"); },
                             [&](const std::exception&) { ++failed; }));
  EXPECT_FALSE(db->writeSoon(put(note("a", "second"))));
  EXPECT_FALSE(db->writeSoon(put(note("b", "third"))));
  EXPECT_EQ(db->waitingWrites(), 4u);
  EXPECT_EQ(clock.requestedDelays().size(), 1u);
  clock.advance(std::chrono::seconds(2));
  EXPECT_EQ(db->waitingWrites(), 4u);
  EXPECT_EQ(notes->get("a")->text, "before");

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  clock.advance(std::chrono::seconds(2));
  EXPECT_EQ(db->waitingWrites(), 0u);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(notes->get("a")->text, "second");
  EXPECT_EQ(notes->get("b")->text, "third");
  // A free file is written at once.
  EXPECT_TRUE(db->writeSoon(put(note("c", "at once"))));
  EXPECT_EQ(notes->get("c")->text, "at once");
}

// What still waits when the database closes is written then, when the
// other program has let go.
TEST_F(DatabaseTest, WritesStillWaitingAreWrittenAtClose) {
  platform::VirtualClock clock;
  db->setClock(&clock);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db->path().toUtf8().constData(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(db->writeSoon([this] { notes->put(note("late", "kept")); }));
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  reopen();
  EXPECT_EQ(notes->get("late")->text, "kept");
}

}  // namespace

namespace {

// Another program's hold on the database file, for as long as it lives.
class HeldFile {
 public:
  explicit HeldFile(const QString& path) {
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &other_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~HeldFile() {
    sqlite3_exec(other_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other_);
  }

 private:
  sqlite3* other_ = nullptr;
};

class KeptWritesTest : public DatabaseTest {
 protected:
  // Opened as the program does, without the close's wait.
  void open() {
    notes.reset();
    db.reset();
    OpenOptions options{dir.path()};
    options.closeBusyTimeoutMs = 0;
    db = Database::open(
        options, {noteSchema(), CollectionSchema{QStringLiteral("Other"),
                                                 {{QStringLiteral("id"), PropertyType::string}}}});
    db->setClock(&clock);
    notes.emplace(*db, 0);
  }
  void close() {
    notes.reset();
    db.reset();
  }
  QString keptFile() const { return db ? keptWritesPathOf(db->path()) : path + ".kept-writes"; }
  QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
  // Each write as the program makes them: a put, a removal, a write that
  // reads what an earlier one left, and one that fails on its own.
  void writeWhileHeld() {
    EXPECT_FALSE(db->writeSoon([this] { notes->put(note("new", "kept")); }));
    EXPECT_FALSE(db->writeSoon([this] { notes->remove("gone"); }));
    EXPECT_FALSE(db->writeSoon([this] {
      const auto seen = notes->get("new");
      notes->put(note("derived", seen ? "saw the earlier write" : "saw nothing"));
    }));
    EXPECT_FALSE(db->writeSoon([this] { notes->put(note("changed", "after")); }));
    EXPECT_FALSE(db->writeSoon([] { throw std::runtime_error("cannot"); }));
  }

  // Two rows stored, then the writes above kept at a close while held.
  void closeWithWritesKept() {
    open();
    path = db->path();
    notes->put(note("gone", "before"));
    notes->put(note("changed", "before"));
    HeldFile other(path);
    writeWhileHeld();
    EXPECT_EQ(db->waitingWrites(), 5u);
    close();
    EXPECT_TRUE(QFileInfo::exists(keptFile())) << files().join(' ').toStdString();
  }

  // Opens with these bytes as the kept-writes file: none applied, all said
  // lost, the file gone from its place.
  void openWithDamagedKeptFile(const QByteArray& bytes) {
    QFile file(path + ".kept-writes");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    open();
    EXPECT_EQ(db->keptWritesAtOpen().saved, 0);
    EXPECT_GE(db->keptWritesAtOpen().lost, 1);
    EXPECT_FALSE(QFileInfo::exists(keptFile()));
  }

  platform::VirtualClock clock;
  QString path;
};

// Closing while another program holds the file: what waited is not lost.
// It runs on a copy at close, its changes go to a file beside the database,
// and the next open applies them, removes the file and says what it did.
// Changes of the other program stay unless a kept write changed them too.
TEST_F(KeptWritesTest, WritesWaitingAtCloseAreAppliedAtTheNextOpen) {
  closeWithWritesKept();
  // Nothing reached the database itself.
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &reader), SQLITE_OK);
  sqlite3_stmt* rows = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT count(*) FROM Note", -1, &rows, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(rows), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(rows, 0), 2);
  sqlite3_finalize(rows);
  sqlite3_close(reader);

  open();
  EXPECT_EQ(notes->get("new")->text, "kept");
  EXPECT_EQ(notes->get("derived")->text, "saw the earlier write");
  EXPECT_EQ(notes->get("changed")->text, "after");
  EXPECT_FALSE(notes->get("gone"));
  EXPECT_EQ(db->keptWritesAtOpen().saved, 4);
  EXPECT_EQ(db->keptWritesAtOpen().lost, 1);
  EXPECT_FALSE(QFileInfo::exists(keptFile()));
  // Taken once.
  open();
  EXPECT_FALSE(db->keptWritesAtOpen().any());
}

// A close that finds a file of kept writes no open has taken yet (the
// database was held at that open too) adds its own after them; a damaged
// file is kept aside, said to be lost, and the database opens.
TEST_F(KeptWritesTest, KeptWritesAddUpAndADamagedFileIsKeptAside) {
  open();
  path = db->path();
  notes->put(note("changed", "before"));
  {
    HeldFile other(path);
    writeWhileHeld();
    close();
  }
  const QString earlier = path + ".earlier";
  ASSERT_TRUE(QFile::rename(path + ".kept-writes", earlier));
  open();
  {
    HeldFile other(path);
    EXPECT_FALSE(db->writeSoon([this] { notes->put(note("changed", "latest")); }));
    EXPECT_FALSE(db->writeSoon([this] { notes->put(note("second", "kept")); }));
    ASSERT_TRUE(QFile::rename(earlier, keptFile()));
    close();
  }
  open();
  EXPECT_EQ(db->keptWritesAtOpen().saved, 6);
  EXPECT_EQ(db->keptWritesAtOpen().lost, 1);
  EXPECT_EQ(notes->get("changed")->text, "latest");
  EXPECT_EQ(notes->get("second")->text, "kept");
  EXPECT_EQ(notes->get("new")->text, "kept");

  close();
  for (const QByteArray& damaged :
       {QByteArray("plovix kept writes 1\n1\n0\n99\nshort"), QByteArray("\x01\x02"),
        QByteArray("plovix kept writes 1\n1\n0\n4\nxxxx")}) {
    SCOPED_TRACE(damaged.toStdString());
    openWithDamagedKeptFile(damaged);
    EXPECT_EQ(notes->get("second")->text, "kept");
    close();
  }
  EXPECT_EQ(QDir(dir.path()).entryList({"default.sqlite.kept-writes.damaged-*"}).size(), 3);
}

}  // namespace

namespace {

// A start that ends between saving the kept writes and removing their file
// applies them again at the next: the database ends as after one.
TEST_F(KeptWritesTest, KeptWritesAppliedTwiceLeaveTheSameRows) {
  closeWithWritesKept();
  const QString copy = path + ".copy";
  ASSERT_TRUE(QFile::copy(path + ".kept-writes", copy));
  open();
  const auto rowsNow = [this] {
    QStringList rows;
    for (const char* id : {"new", "derived", "changed", "gone"}) {
      const auto n = notes->get(id);
      rows << (n ? n->text.value_or("-") : QStringLiteral("none"));
    }
    return rows;
  };
  const QStringList once = rowsNow();
  close();
  ASSERT_TRUE(QFile::rename(copy, path + ".kept-writes"));
  open();
  EXPECT_EQ(rowsNow(), once);
  EXPECT_EQ(db->keptWritesAtOpen().saved, 4);
  EXPECT_FALSE(QFileInfo::exists(keptFile()));
}

}  // namespace
namespace {

// A kept-writes file damaged on disk, in its changes too: never applied
// (a damaged changeset can hold SQLite's reader of it for ever, and the
// start with it), kept aside, said to be lost; the database opens as it was.
TEST_F(KeptWritesTest, DamagedKeptChangesAreNeverApplied) {
  closeWithWritesKept();
  QFile file(path + ".kept-writes");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray good = file.readAll();
  file.close();
  ASSERT_TRUE(readKeptWrites(good));
  const qsizetype changesAt = good.size() - readKeptWrites(good)->changes.size();
  std::mt19937 random(7);
  for (int round = 0; round < 60; ++round) {
    QByteArray bad = good;
    for (int flips = 1 + int(random() % 4); flips > 0; --flips)
      bad[changesAt + qsizetype(random() % (bad.size() - changesAt))] = char(random());
    if (bad == good) continue;
    openWithDamagedKeptFile(bad);
    EXPECT_EQ(notes->get("changed")->text, "before");
    EXPECT_FALSE(notes->get("new"));
    close();
  }
}

}  // namespace
