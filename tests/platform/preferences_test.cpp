/*
 * Puts values into a preference store through prefixed views and checks what comes back, both from
 * memory and from the file behind it. Views share a store by pointer, so several can work on one
 * set of keys, and some tests look at the raw keys to see what a view did. A setter writes the
 * file before it returns and reports the outcome as a bool, so a test can open a second store on
 * the same path and see what reached the disk.
 */
#include "platform/prefs/preferences.h"

#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::PreferenceKind;
using platform::Preferences;
using platform::PreferenceStore;
using platform::PreferenceTypeError;

class PreferencesTest : public ::testing::Test {
 protected:
  // The fixture makes the temporary folder but not the prefs folder in it, so the first write of a
  // store has to create that.
  QString path() const { return dir.filePath("prefs/settings.json"); }
  std::shared_ptr<PreferenceStore> open() const {
    return std::make_shared<PreferenceStore>(path());
  }
  QTemporaryDir dir;
};

TEST_F(PreferencesTest, PrefixBuildsTheStorageKey) {
  auto store = open();
  struct Case {
    std::optional<QString> prefix;
    QString stored;
  } cases[] = {
      {std::nullopt, "compactMode"},
      {QString(), "compactMode"},
      {QString("42"), "42.compactMode"},
      {QString("1234"), "1234.compactMode"},
  };
  for (const auto& c : cases) {
    // The cases share one store: without this, compactMode from the first case would still be
    // listed beside 42.compactMode.
    store->clear();
    Preferences prefs(store, c.prefix);
    prefs.setBool("compactMode", false);
    EXPECT_EQ(store->keys(), QStringList{c.stored}) << c.stored.toStdString();
  }
  // A key holding a full stop is used unchanged.
  EXPECT_EQ(Preferences(store, QString("7")).buildKey("a.b"), "7.a.b");
}

TEST_F(PreferencesTest, RemovingThroughAPrefixLeavesTheGlobalKey) {
  auto store = open();
  Preferences global(store);
  Preferences user(store, QString("42"));
  global.setInt("darkThemeId", 1);
  user.setInt("darkThemeId", 2);
  user.remove("darkThemeId");
  EXPECT_FALSE(store->contains("42.darkThemeId"));
  EXPECT_EQ(global.getInt("darkThemeId", 0), 1);
}

TEST_F(PreferencesTest, EveryKindSurvivesAReopenExactly) {
  {
    Preferences prefs(open());
    // This is 2^53 + 1, the first whole number a double can't hold; a trip through double would
    // give back 9007199254740992.
    EXPECT_TRUE(prefs.setInt("big", 9007199254740993LL));
    EXPECT_TRUE(prefs.setInt("negative", -5));
    EXPECT_TRUE(prefs.setBool("flag", true));
    // Read back as a plain 2 it would be an int64, so its kind is checked as well as its value.
    EXPECT_TRUE(prefs.setDouble("whole", 2.0));
    EXPECT_TRUE(prefs.setDouble("ratio", 0.1));
    // The space after \x01 ends the escape; without it the e of end would be taken as another hex
    // digit.
    EXPECT_TRUE(prefs.setString("text", "\"quoted\" \\ ü\n\t\x01 end"));
    EXPECT_TRUE(prefs.setStringList("list", {"a", "", "ü,b"}));
    EXPECT_TRUE(prefs.setStringList("empty", {}));
  }
  auto store = open();
  Preferences prefs(store);
  EXPECT_EQ(prefs.getInt("big", 0), 9007199254740993LL);
  EXPECT_EQ(prefs.getInt("negative", 0), -5);
  EXPECT_TRUE(prefs.getBool("flag", false));
  EXPECT_EQ(store->kindOf("whole"), PreferenceKind::real);
  EXPECT_EQ(prefs.getDouble("whole", 0), 2.0);
  EXPECT_EQ(prefs.getDouble("ratio", 0), 0.1);
  EXPECT_EQ(prefs.getString("text", ""), "\"quoted\" \\ ü\n\t\x01 end");
  EXPECT_EQ(prefs.getStringList("list", {}), (QStringList{"a", "", "ü,b"}));
  EXPECT_EQ(store->kindOf("empty"), PreferenceKind::stringList);
}

TEST_F(PreferencesTest, MissingKeysGiveTheDefault) {
  Preferences prefs(open(), QString("1"));
  const QStringList fallback{"x", "y"};
  EXPECT_EQ(prefs.getInt("n", 7), 7);
  EXPECT_FALSE(prefs.getBool("b", false));
  EXPECT_EQ(prefs.getString("s", "d"), "d");
  const QStringList got = prefs.getStringList("l", fallback);
  // Two lists are shared when they use the same data block, so the default comes back without a
  // deep copy of its elements.
  EXPECT_TRUE(got.isSharedWith(fallback));
}

TEST_F(PreferencesTest, WrongKindIsATypeErrorNotTheDefault) {
  Preferences prefs(open());
  prefs.setInt("count", 3);
  prefs.setString("name", "x");
  prefs.setDouble("ratio", 1.5);
  EXPECT_THROW(prefs.getBool("count", true), PreferenceTypeError);
  EXPECT_THROW(prefs.getString("count", ""), PreferenceTypeError);
  EXPECT_THROW(prefs.getInt("name", 0), PreferenceTypeError);
  EXPECT_THROW(prefs.getInt("ratio", 0), PreferenceTypeError);
  EXPECT_THROW(prefs.getStringList("name", {}), PreferenceTypeError);
  // EXPECT_THROW hides the exception, so the call is made again to look inside it. That it throws
  // at all is shown by the first EXPECT_THROW above.
  try {
    prefs.getBool("count", false);
  } catch (const PreferenceTypeError& e) {
    EXPECT_EQ(e.key(), "count");
    EXPECT_EQ(e.expected(), PreferenceKind::boolean);
    EXPECT_EQ(e.actual(), PreferenceKind::int64);
  }
}

TEST_F(PreferencesTest, AnInterruptedWriteLeavesThePreviousFileWhole) {
  {
    Preferences prefs(open());
    prefs.setString("theme", "dark");
    prefs.setInt("size", 3);
  }
  QFile before(path());
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray previous = before.readAll();
  before.close();

  // The writer dies half-way through the new contents.
  auto failing = std::make_shared<PreferenceStore>(
      path(), [](QIODevice& file, const QByteArray& bytes) -> bool {
        // Half the bytes reach the device before the throw, and the store turns the exception into
        // a false result of setString.
        file.write(bytes.left(bytes.size() / 2));
        throw std::runtime_error("power lost");
      });
  Preferences prefs(failing);
  EXPECT_FALSE(prefs.setString("theme", "a much longer value that would change the file"));
  // The memory copy has the new value; the file keeps the old one.
  EXPECT_EQ(prefs.getString("theme", ""), "a much longer value that would change the file");

  QFile after(path());
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), previous);
  Preferences reopened(open());
  EXPECT_EQ(reopened.getString("theme", ""), "dark");
  EXPECT_EQ(reopened.getInt("size", 0), 3);
}

TEST_F(PreferencesTest, ADamagedFileGivesAnEmptyStore) {
  QDir().mkpath(dir.filePath("prefs"));
  QFile file(path());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The text stops before the value of b. Even a, which is complete, isn't recovered.
  file.write("{\"a\": 1, \"b\": ");
  file.close();
  auto store = open();
  EXPECT_TRUE(store->keys().isEmpty());
}

TEST_F(PreferencesTest, NonFiniteNumbersAreRefused) {
  Preferences prefs(open());
  EXPECT_FALSE(prefs.setDouble("x", std::numeric_limits<double>::infinity()));
  // JSON has no infinity, so a kept x would spoil this next write; the set succeeds and a fresh
  // store reads the value.
  EXPECT_TRUE(prefs.setDouble("y", 1.25));
  EXPECT_EQ(Preferences(open()).getDouble("y", 0), 1.25);
}

}  // namespace
