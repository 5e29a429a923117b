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
  for (const auto& c : cases)
    EXPECT_EQ(sanitisedBaseName(c.in), c.out) << "in: \"" << c.in.toStdString() << '"';
}

TEST(SafeFileName, PathStaysDirectlyInsideItsFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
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
  QFile::link(outside.filePath("target.jpg"), dir.filePath("linked.jpg"));
  EXPECT_EQ(pathInside(dir.path(), "linked.jpg"), std::nullopt) << "a link to a missing file";
  QFile target(outside.filePath("target.jpg"));
  ASSERT_TRUE(target.open(QIODevice::WriteOnly));
  target.close();
  EXPECT_EQ(pathInside(dir.path(), "linked.jpg"), std::nullopt) << "a link to a file elsewhere";
  EXPECT_EQ(pathInside(QString(), "a.png"), std::nullopt);
}

}  // namespace
