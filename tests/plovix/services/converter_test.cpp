/*
 * Runs the media converters on real pictures and clips and inspects what comes out: sizes, codecs,
 * formats and file names. Clips are made with ffmpeg and read back with ffprobe, so both programs
 * must be installed; the pictures are random noise, which stays large when compressed. Inputs live
 * in the fixture's temporary folder, while converted files land elsewhere, so tests add them to a
 * shared list that is emptied from disk after each test. Conversions are tasks that runTask drives
 * to their result. The cancel test swaps ffmpeg for a shell script and watches its process through
 * /proc, so it needs Linux.
 */
#include "platform/async/run_task.h"
#include "platform/http/request.h"
#include "plovix/core/converter/media_converter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace plovix;

// Runs a tool to its end; its output when it succeeded.
std::optional<QByteArray> run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // -1 waits without a time limit. A program that cannot be started makes waitForFinished return
  // false, so it ends as nullopt just like a non-zero exit code.
  if (!p.waitForFinished(-1) || p.exitCode() != 0) return std::nullopt;
  return p.readAllStandardOutput();
}

// Zeros and empty strings mean that no such stream was found.
struct Probe {
  int width = 0, height = 0;
  QString videoCodec, frameRate, audioCodec;
  int channels = 0;
};

// Reads the streams that ffprobe reports as JSON. If ffprobe fails, the empty Probe comes back and
// the caller's comparisons fail. With several streams of one kind, the last one wins.
Probe probe(const QString& path) {
  auto out = run("ffprobe", {"-v", "error", "-show_streams", "-of", "json", "file:" + path});
  Probe p;
  if (!out) return p;
  for (const auto& s : QJsonDocument::fromJson(*out)["streams"].toArray()) {
    const auto stream = s.toObject();
    if (stream["codec_type"] == "video") {
      p.width = stream["width"].toInt();
      p.height = stream["height"].toInt();
      p.videoCodec = stream["codec_name"].toString();
      // Kept as the fraction ffprobe prints, so 30 frames per second reads "30/1".
      p.frameRate = stream["r_frame_rate"].toString();
    } else if (stream["codec_type"] == "audio") {
      p.audioCodec = stream["codec_name"].toString();
      p.channels = stream["channels"].toInt();
    }
  }
  return p;
}

// Holds the input folder, which is removed with the fixture, and the list of converted files to
// delete.
struct Conversion : ::testing::Test {
  QTemporaryDir dir;
  // A short clip with a mono tone; ffv1 takes odd sizes.
  QString clip(int width, int height, const QString& folder = {}) {
    // The optional folder lets a test put awkward characters into the path. The file name itself
    // has a space, as in "clip 64x36.mkv".
    const QString base = folder.isEmpty() ? dir.path() : dir.filePath(folder);
    QDir().mkpath(base);
    const QString path = QStringLiteral("%1/clip %2x%3.mkv").arg(base).arg(width).arg(height);
    // The clip differs from the wanted result on each point the tests probe: 10 frames per second
    // against 30, one channel against two, ffv1 and PCM against h264 and aac. A converter that
    // passed something through would be noticed.
    const auto made = run(
        "ffmpeg", {"-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                   QStringLiteral("testsrc=size=%1x%2:rate=10:duration=0.3").arg(width).arg(height),
                   "-f", "lavfi", "-i", "sine=frequency=440:duration=0.3", "-c:v", "ffv1", "-c:a",
                   "pcm_s16le", "-ac", "1", "file:" + path});
    EXPECT_TRUE(made) << "ffmpeg could not make the clip";
    return path;
  }
  // Push a result here before checking it, so that it is removed even when a later check fails.
  std::vector<QString> outputs;
  void TearDown() override {
    for (const auto& o : outputs) QFile::remove(o);
  }
};

// Each path must stay a single list element, with its spaces and quotes untouched and no shell
// quoting added. The "file:" prefix makes ffmpeg take the rest as a plain file name, even if it
// contains a colon. mid(4, 8) covers elements 4 to 11.
TEST_F(Conversion, TheArgumentListKeepsEachPathWhole) {
  const auto args = MediaVideoConverter::arguments("/a b/it's \"x\".mp4", "/tmp/media_video_1.mp4");
  ASSERT_EQ(args.size(), 15);
  EXPECT_EQ(args[0], "-nostdin");
  EXPECT_EQ(args[1], "-y");
  EXPECT_EQ(args[3], "file:/a b/it's \"x\".mp4");
  EXPECT_EQ(args.mid(4, 8),
            QStringList({"-c:v", "libx264", "-c:a", "aac", "-ac", "2", "-r", "30"}));
  EXPECT_EQ(args[14], "file:/tmp/media_video_1.mp4");
}

TEST_F(Conversion, VideosAreScaledToFitAndRoundedToEvenSizes) {
  struct Case {
    int width, height, expectedWidth, expectedHeight;
  };
  MediaVideoConverter converter;
  // The larger side may reach 1280 and the smaller 720, whichever limit is met first. 64x36 grows
  // by 20 to 1280x720, and 256x72 by only 5 to 1280x360. For 65x49 the height sets the scale: 65 *
  // 720 / 49 is about 955.1, which goes down to the even 954.
  for (auto [w, h, ew, eh] :
       {Case{64, 36, 1280, 720}, Case{36, 64, 720, 1280}, Case{64, 48, 960, 720},
        Case{50, 50, 720, 720}, Case{65, 49, 954, 720}, Case{256, 72, 1280, 360}}) {
    // The odd-sized case also runs from a folder with an apostrophe, double quotes and spaces in
    // its name.
    const QString source = clip(w, h, w == 65 ? QStringLiteral("a folder's \"name\"") : QString());
    const auto out = platform::runTask(converter.convertVideo(source, "mp4"));
    ASSERT_TRUE(out) << w << "x" << h;
    outputs.push_back(*out);
    EXPECT_TRUE(QFileInfo(*out).fileName().startsWith("media_video_"));
    EXPECT_TRUE(out->endsWith(".mp4"));
    const auto p = probe(*out);
    EXPECT_EQ(p.width, ew) << w << "x" << h;
    EXPECT_EQ(p.height, eh) << w << "x" << h;
    EXPECT_EQ(p.videoCodec, "h264");
    EXPECT_EQ(p.frameRate, "30/1");
    EXPECT_EQ(p.audioCodec, "aac");
    EXPECT_EQ(p.channels, 2);
  }
}

// Covers two failures that must both end in an empty result and not in an exception: ffmpeg
// rejecting the input, and a program that cannot be started.
TEST_F(Conversion, AFileThatIsNoVideoGivesNothing) {
  const QString text = dir.filePath("notes.txt");
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a video");
  f.close();
  EXPECT_FALSE(platform::runTask(MediaVideoConverter().convertVideo(text, "mp4")));
  EXPECT_FALSE(
      platform::runTask(MediaVideoConverter("/nonexistent/ffmpeg").convertVideo(text, "mp4")));
}

// A cancel ends the converter program at once; the conversion gives
// nothing and leaves no output file behind.
TEST_F(Conversion, ACancelEndsTheProgramAndLeavesNoFile) {
  QTemporaryDir temp;
  // The output goes to the temporary folder, so TMPDIR is pointed at a private one and the
  // media_video_* counts below see this test's files alone. The old value is kept for the end.
  const QByteArray before = qgetenv("TMPDIR");
  qputenv("TMPDIR", temp.path().toUtf8());
  // A stand-in for ffmpeg that never ends on its own and tells its pid.
  const QString pidFile = dir.filePath("pid");
  const QString program = dir.filePath("endless.sh");
  {
    // The inner block closes the file before it is run. Linux refuses to execute a file that is
    // still open for writing, and the text might not be on disk yet.
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // exec turns the shell itself into sleep under the same pid, so the number written is that of
    // the very process the converter started and has to end.
    script.write(("#!/bin/sh\necho $$ > '" + pidFile + "'\nexec sleep 600\n").toUtf8());
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
  }
  auto cancel = std::make_shared<platform::http::CancelToken>();
  auto converting =
      MediaVideoConverter(program).convertVideo(dir.filePath("in.mkv"), "mp4", cancel);
  // Waits for content and not just for the file, because the shell creates it empty before echo
  // writes the pid.
  platform::waitUntil([&] { return QFileInfo(pidFile).size() > 0; });
  QFile pid(pidFile);
  ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
  const QString proc = "/proc/" + QString::fromUtf8(pid.readAll().trimmed());
  ASSERT_TRUE(QFileInfo::exists(proc));
  // The output file already exists while the program runs, so the empty listing after the cancel
  // shows that it was removed, not that it never existed.
  EXPECT_EQ(QDir(temp.path()).entryList({"media_video_*"}, QDir::Files).size(), 1);

  cancel->cancel();
  EXPECT_FALSE(platform::runTask(std::move(converting)));
  EXPECT_EQ(QDir(temp.path()).entryList({"media_video_*"}, QDir::Files), QStringList());
  // Reaped, so its /proc entry goes.
  platform::waitUntil([&] { return !QFileInfo::exists(proc); });
  // A null value means TMPDIR was not set at all, which is not the same as set to an empty text.
  if (before.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", before);
}

// Random pixels hardly compress, so modest dimensions give large files. RGB32 takes four bytes per
// pixel, so a row holds exactly width values, and Qt expects the top byte to be 0xFF.
QImage noise(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  auto* random = QRandomGenerator::global();
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) line[x] = 0xFF000000u | (random->generate() & 0xFFFFFFu);
  }
  return image;
}

// A quality of -1 leaves the choice to Qt. The path is returned even when saving failed, with the
// failure recorded.
QString save(const QImage& image, const QString& path, const char* format, int quality = -1) {
  EXPECT_TRUE(image.save(path, format, quality));
  return path;
}

TEST_F(Conversion, LargePicturesShrinkBelowTheLimitInTheirFormat) {
  MediaImageConverter converter;
  struct Case {
    const char* name;
    const char* format;
    QImage image;
    int quality;
  };
  // The PNG has 1400 * 1300 = 1,820,000 pixels of three random bytes each, about 5.4 million bytes
  // that can hardly shrink. The format is spelled as QImageReader reports it, hence "jpeg" for a
  // .jpg file.
  for (auto& c : {Case{"big.jpg", "jpeg", noise(3000, 2400), 100},
                  Case{"big.png", "png", noise(1400, 1300), -1}}) {
    const QString source = save(c.image, dir.filePath(c.name), c.format, c.quality);
    // Guards the test itself: a source under the limit would not exercise the shrinking.
    ASSERT_GE(QFileInfo(source).size(), kImageSizeLimit) << c.name;
    const auto out = platform::runTask(converter.convertImage(source, QFileInfo(source).suffix()));
    ASSERT_TRUE(out) << c.name;
    outputs.push_back(*out);
    EXPECT_LE(QFileInfo(*out).size(), kImageSizeLimit) << c.name;
    QImageReader reader(*out);
    EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.name;
    EXPECT_FALSE(reader.read().isNull()) << c.name;
  }
}

TEST_F(Conversion, LargeGifsAndTargaPicturesShrinkThroughFfmpeg) {
  struct Case {
    const char* name;
    QStringList input;
    QByteArray format;
  };
  // Random brightness for each pixel with both colour channels at the neutral 128, so grey noise.
  // Four frames per second for 1.5 seconds make the GIF an animation of 6 frames; the Targa case
  // takes one frame, scaled to 1600x1200.
  const QString noise = "nullsrc=size=1200x1000:rate=4:duration=1.5,geq=random(1)*255:128:128";
  for (const auto& c :
       {Case{"big.gif", {"-f", "lavfi", "-i", noise}, "gif"},
        Case{
            "big.tga", {"-f", "lavfi", "-i", noise, "-frames:v", "1", "-s", "1600x1200"}, "tga"}}) {
    const QString source = dir.filePath(c.name);
    ASSERT_TRUE(run("ffmpeg", QStringList{"-nostdin", "-y", "-loglevel", "error"} + c.input +
                                  QStringList{"file:" + source}));
    QFile in(source);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    ASSERT_GE(bytes.size(), kImageSizeLimit) << c.name;
    // Calls the compressor directly on bytes, without the file handling of the converter.
    const auto out = compressImage(bytes, kImageSizeLimit);
    ASSERT_TRUE(out) << c.name;
    EXPECT_LE(out->size(), kImageSizeLimit) << c.name;
    EXPECT_GT(out->size(), 0) << c.name;
    // "GIF8" begins both GIF87a and GIF89a. Targa has no signature at its start, so its footer is
    // checked instead: 17 characters and a closing zero byte, which is why the length 18 is
    // spelled out.
    if (c.format == "gif") {
      EXPECT_TRUE(out->startsWith("GIF8"));
    } else {
      EXPECT_TRUE(out->endsWith(QByteArray("TRUEVISION-XFILE.\0", 18)));
    }
  }
}

// Converts the same source twice, as a name derived from the source alone would make the second
// result overwrite the first.
TEST_F(Conversion, SmallPicturesAreCopiedUnchangedUnderANewName) {
  const QString source = save(noise(64, 64), dir.filePath("small.png"), "png");
  QFile in(source);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray original = in.readAll();
  MediaImageConverter converter;
  const auto first = platform::runTask(converter.convertImage(source, "png"));
  const auto second = platform::runTask(converter.convertImage(source, "png"));
  ASSERT_TRUE(first && second);
  outputs.insert(outputs.end(), {*first, *second});
  EXPECT_NE(*first, *second) << "two conversions never share a file";
  QFile out(*first);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_EQ(out.readAll(), original);
  EXPECT_TRUE(QFileInfo(*first).fileName().startsWith("media_image_"));
}

TEST_F(Conversion, OtherFormatsAndBadInputs) {
  // A large picture in a format the compressor does not keep: empty bytes.
  const QString bmp = save(noise(1300, 1300), dir.filePath("big.bmp"), "bmp");
  const auto out = platform::runTask(MediaImageConverter().convertImage(bmp, "bmp"));
  ASSERT_TRUE(out);
  outputs.push_back(*out);
  EXPECT_EQ(QFileInfo(*out).size(), 0);
  // An empty path quietly gives nothing, while a path to a file that does not exist throws, and
  // runTask passes the exception on to the caller.
  EXPECT_FALSE(platform::runTask(MediaImageConverter().convertImage("", "png")));
  EXPECT_THROW(
      platform::runTask(MediaImageConverter().convertImage(dir.filePath("missing.png"), "png")),
      std::runtime_error);
}

}  // namespace
