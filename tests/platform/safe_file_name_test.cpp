/*
 * Turns names that come from outside into plain file names and joins them to a folder, over tables
 * of inputs and wanted results. sanitisedBaseName cleans the name alone; pathInside uses the
 * cleaned name, resolves the folder and gives nothing when the entry would lead elsewhere or no
 * folder is named.
 */
#include "platform/files/safe_file_name.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::pathInside;
using platform::sanitisedBaseName;

TEST(SafeFileName, NeverAFolderAHiddenFileOrADevice) {
  struct Case {
    // In "../../etc/passwd" the leading dots go and each slash becomes an underscore, which gives
    // "_.._etc_passwd". A name with nothing left becomes media. Device names are matched without
    // regard to case on the part before the first dot, less its trailing blanks: "PRN .jpg" is
    // one, "COM10" isn't.
    QString in, out;
  } cases[] = {
      {"abc.jpg", "abc.jpg"},
      {"..", "media"},
      {".", "media"},
      {" ..", "media"},
      {". .", "media"},
      {" .bashrc", "bashrc"},
      {". .bashrc", "bashrc"},
      {".hidden", "hidden"},
      {"../../etc/passwd", "_.._etc_passwd"},
      {"", "media"},
      {"   ", "media"},
      {"a\\b:c*?.png", "a_b_c__.png"},
      {QStringLiteral("x\x01y"), "xy"},
      {"name.jpg. . ", "name.jpg"},
      {"name ", "name"},
      {"CON", "_CON"},
      {"con.txt", "_con.txt"},
      {"Nul.tar.gz", "_Nul.tar.gz"},
      {"aux", "_aux"},
      {"PRN .jpg", "_PRN .jpg"},
      {"COM1", "_COM1"},
      {"com9.png", "_com9.png"},
      {"lpt5", "_lpt5"},
      {QStringLiteral("COM\u00B9"), QStringLiteral("_COM\u00B9")},
      {"COM0", "COM0"},
      {"COM10", "COM10"},
      {"console.log", "console.log"},
      {"nullable", "nullable"},
      {QString(250, QLatin1Char('a')) + ".jpg", QString(200, QLatin1Char('a'))},
      {QString(199, QLatin1Char('a')) + QStringLiteral("\U0001F600"),
       QString(199, QLatin1Char('a'))},
  };
  // The cap is 200 UTF-16 units, extension included: 250 letters and .jpg leave 200 letters. After
  // 199 letters an emoji would need two units, so it is dropped whole.
  for (const auto& c : cases)
    EXPECT_EQ(sanitisedBaseName(c.in), c.out) << "in: \"" << c.in.toStdString() << '"';
}

// A sanitised name is its own sanitised name, and fits a file system's 255
// bytes as well as the 200 units.
TEST(SafeFileName, FitsInBytesAndIsItsOwnSafeName) {
  struct Case {
    const char* what;
    // 85 characters of three bytes make 255. The pair case has 126 + 62 * 2 = 250 bytes, so one
    // emoji of four fits at 254 and the next would reach 258. The COM1 case counts its underscore
    // within the 200 units: 6 + 194.
    QString in, out;
  } cases[] = {
      {"a device name with a long stem keeps its prefix within the cap",
       "COM1." + QString(250, QLatin1Char('x')), "_COM1." + QString(194, QLatin1Char('x'))},
      {"three-byte characters stop at 255 bytes", QString(200, QChar(0x4E2D)),
       QString(85, QChar(0x4E2D))},
      {"a pair of four bytes is never cut in half",
       QString(126, QLatin1Char('a')) + QString(62, QChar(0x00E9)) +
           QStringLiteral("\U0001F600\U0001F600"),
       QString(126, QLatin1Char('a')) + QString(62, QChar(0x00E9)) + QStringLiteral("\U0001F600")},
      {"a cut that ends in blanks is trimmed, and a device name it leaves is prefixed",
       "CON" + QString(197, QLatin1Char(' ')) + "tail", "_CON"},
      {"a lone surrogate counts as the three bytes it is written as",
       QString(85, QChar(0xD800)) + "z", QString(85, QChar(0xD800))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString once = sanitisedBaseName(c.in);
    EXPECT_EQ(once, c.out);
    EXPECT_LE(once.toUtf8().size(), 255);
    EXPECT_EQ(sanitisedBaseName(once), once);
  }
}

TEST(SafeFileName, PathStaysDirectlyInsideItsFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The temporary folder may be reached through a link, and an existing folder comes back in its
  // resolved form, so the expected paths start from that.
  const QString folder = QDir(dir.path()).canonicalPath();
  struct Case {
    QString remote, file;
  } cases[] = {
      {"photo.jpg", "photo.jpg"},
      {"../../escape.jpg", "_.._escape.jpg"},
      {"..", "media"},
      {" .bashrc", "bashrc"},
      {"CON", "_CON"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pathInside(dir.path(), c.remote), folder + '/' + c.file) << c.remote.toStdString();

  // A folder that does not exist yet is taken as written, cleaned.
  EXPECT_EQ(pathInside(dir.path() + "/later/./x/..", "a.png"), folder + "/later/a.png");

  // An entry of that name that leads out of the folder is refused.
  QTemporaryDir outside;
  // The target doesn't exist yet, so an existence test that follows links would find nothing here.
  QFile::link(outside.filePath("target.jpg"), dir.filePath("linked.jpg"));
  EXPECT_EQ(pathInside(dir.path(), "linked.jpg"), std::nullopt) << "a link to a missing file";
  QFile target(outside.filePath("target.jpg"));
  ASSERT_TRUE(target.open(QIODevice::WriteOnly));
  target.close();
  EXPECT_EQ(pathInside(dir.path(), "linked.jpg"), std::nullopt) << "a link to a file elsewhere";
  EXPECT_EQ(pathInside(QString(), "a.png"), std::nullopt);
}

}  // namespace
