/*
 * Shrinks pictures and videos into files whose names are reserved up front in the temporary
 * folder. The picture path waits for a worker that reads the source and runs compressImage, which
 * re-encodes through Qt or, for GIF and TGA, blocks on an ffmpeg process. The video path starts
 * ffmpeg without blocking, and its end, its failure to start or a cancellation settles one shared
 * promise that the coroutine awaits. Throughout, an empty optional means the work failed, while
 * empty bytes mean the input is no usable picture.
 */
#include "plovix/core/converter/media_converter.h"

#include "platform/http/request.h"
#include "platform/logging/logger.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QPromise>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtConcurrent>

namespace plovix {

namespace {

// The two scale expressions keep the proportions and round down to even
// sizes, which the H.264 encoder needs.
const QString kScale = QStringLiteral(
    "scale='if(lt(dar,1),trunc(min(iw*1280/ih,720)/2)*2,trunc(min(iw*720/ih,1280)/2)*2)'"
    ":'if(lt(dar,1),trunc(min(1280,ih*720/iw)/2)*2,trunc(min(720,ih*1280/iw)/2)*2)'");

std::optional<QByteArray> encode(const QImage& image, const QByteArray& format, int quality) {
  QByteArray out;
  QBuffer buffer(&out);
  // The buffer writes straight into `out`, so the bytes are complete once the writer returns.
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  if (format == "png") writer.setCompression(9);
  if (!writer.write(image)) return std::nullopt;
  return out;
}

// GIF and TGA have no writer in Qt: ffmpeg scales them in their own format.
std::optional<QByteArray> scaleWithFfmpeg(const QByteArray& bytes, const QByteArray& format,
                                          double factor) {
  // The folder and both files in it are deleted on every return, since the object is local.
  QTemporaryDir dir;
  if (!dir.isValid()) return std::nullopt;
  // The format doubles as the file extension, from which ffmpeg chooses the output format.
  const QString in = dir.filePath(QStringLiteral("in.") + QString::fromLatin1(format));
  const QString out = dir.filePath(QStringLiteral("out.") + QString::fromLatin1(format));
  QFile source(in);
  if (!source.open(QIODevice::WriteOnly) || source.write(bytes) != bytes.size())
    return std::nullopt;
  // Closing flushes what QFile still buffers; ffmpeg could otherwise read a truncated input.
  source.close();
  QProcess process;
  // The width is rounded down to an even number and -2 derives an even height from the
  // proportions: 501 pixels at 0.75 give 375.75, which becomes 374.
  process.start(QStringLiteral("ffmpeg"),
                {"-nostdin", "-y", "-loglevel", "error", "-i", "file:" + in, "-vf",
                 QStringLiteral("scale=trunc(iw*%1/2)*2:-2").arg(factor), "file:" + out});
  // A picture scales in seconds; one that takes minutes is not waited for
  // (the program's end waits for this worker).
  constexpr int kMostMs = 120000;
  // This is also false when ffmpeg could not be started, so a missing program ends here and not in
  // the exit code test below.
  if (!process.waitForFinished(kMostMs)) {
    process.kill();
    // Collects the killed process before the QProcess object is destroyed.
    process.waitForFinished();
    return std::nullopt;
  }
  // The exit code means something only after a normal exit, so a crash is ruled out first.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
  QFile result(out);
  if (!result.open(QIODevice::ReadOnly)) return std::nullopt;
  return result.readAll();
}

}  // namespace

std::optional<QByteArray> compressImage(const QByteArray& bytes, qint64 maxSize) {
  // The test is strict: a picture of exactly maxSize bytes is still recompressed, although a
  // result of that size is accepted further down.
  if (bytes.size() < maxSize) return bytes;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The format is detected from the content, since a buffer has no file name to go by; it is empty
  // when Qt recognises nothing.
  QByteArray format = reader.format().toLower();
  // Qt reads no TGA here; a version 2 file names itself in its footer.
  if (format.isEmpty() && bytes.endsWith(QByteArray("TRUEVISION-XFILE.\0", 18))) format = "tga";
  const bool known =
      format == "jpeg" || format == "jpg" || format == "png" || format == "gif" || format == "tga";
  // Formats that Qt may well decode, such as BMP, also end here as soon as they reach the limit.
  if (!known) return QByteArray();
  if (format == "gif" || format == "tga") {
    // At most ten runs, from 0.75 down to about 0.056. Each scales the original bytes, so losses
    // do not add up, and each may block the worker for up to the time limit.
    for (double factor = 0.75; factor > 0.05; factor *= 0.75) {
      auto out = scaleWithFfmpeg(bytes, format, factor);
      if (!out) return std::nullopt;
      if (out->size() <= maxSize) return out;
    }
    return std::nullopt;
  }
  QImage image = reader.read();
  // A recognised but undecodable picture counts as no picture, not as failed work.
  if (image.isNull()) return QByteArray();
  const QByteArray target = format == "png" ? "png" : "jpeg";
  // Quality first for JPEG, then resolution in steps of three quarters.
  for (int quality : {90, 80, 70, 60}) {
    // PNG is lossless, so a lower quality would not make it smaller by dropping detail; only the
    // resolution loop below helps.
    if (target == "png") break;
    auto out = encode(image, target, quality);
    if (!out) return std::nullopt;
    if (out->size() <= maxSize) return out;
  }
  // Each round shrinks the previous result: 4000 by 3000 becomes 3000 by 2250, and so on. The loop
  // ends once either side is 16 pixels or less. JPEG goes back up to quality 80 here, because the
  // smaller size now does the saving.
  while (image.width() > 16 && image.height() > 16) {
    image = image.scaled(image.size() * 0.75, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    auto out = encode(image, target, 80);
    if (!out) return std::nullopt;
    if (out->size() <= maxSize) return out;
  }
  return std::nullopt;
}

// The folder and the prefix are joined as they are, so the prefix must start with a slash. Only
// ASCII letters and digits of the extension survive: ".JPG" becomes "JPG", and no separator can
// lead the path elsewhere.
QString createTemporaryOutput(const QString& prefix, const QString& extension) {
  QString safeExtension;
  for (QChar c : extension)
    if (c.isLetterOrNumber() && c.unicode() < 128) safeExtension += c;
  QRandomGenerator random(QRandomGenerator::global()->generate());
  const QString folder = QDir::tempPath();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const QString path = QStringLiteral("%1%2%3.%4")
                             .arg(folder, prefix)
                             .arg(random.bounded(100000))
                             .arg(safeExtension);
    QFile file(path);
    // NewOnly makes opening fail when the name is taken, so checking and creating are one step.
    // The empty file stays behind as the reservation. Any other failure to open also uses up an
    // attempt.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
  }
  throw std::runtime_error("no free name for a temporary file");
}

// The strings are taken by value because the coroutine still uses them after it has been
// suspended.
QCoro::Task<std::optional<QString>> MediaImageConverter::convertImage(QString sourcePath,
                                                                      QString extension) const {
  if (sourcePath.isEmpty()) co_return std::nullopt;
  const QString destination = createTemporaryOutput(QStringLiteral("/media_image_"), extension);
  platform::print(QStringLiteral("converting image from: %1 to destinationPath: %2")
                      .arg(sourcePath, destination));
  // Reading and compressing both run on a worker: a picture may be large.
  struct Read {
    // Stays null when the source could be opened; the coroutine tests it after the wait and throws
    // there.
    QString error;
    qint64 size = 0;
    std::optional<QByteArray> compressed;
  };
  auto pending = QtConcurrent::run([sourcePath] {
    Read read;
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
      read.error = source.errorString();
      return read;
    }
    read.size = source.size();
    // No picture worth posting is this large; its decoding would only take
    // the memory.
    if (read.size > kImageReadLimit) {
      // The same answer that compressImage gives for something that is no picture.
      read.compressed = QByteArray();
      return read;
    }
    read.compressed = compressImage(source.readAll(), kImageSizeLimit);
    return read;
  });
  const Read read = co_await pending;
  if (!read.error.isNull()) {
    QFile::remove(destination);
    throw std::runtime_error(
        QStringLiteral("cannot read %1: %2").arg(sourcePath, read.error).toStdString());
  }
  platform::print(QStringLiteral("image size before compression: %1 bytes").arg(read.size));
  const std::optional<QByteArray>& compressed = read.compressed;
  platform::print(
      compressed ? QStringLiteral("image size after compression: %1 bytes").arg(compressed->size())
                 : QStringLiteral("image compression gave no result"));
  // Only a missing result gives up the reserved file; empty bytes are a result and go on to be
  // written.
  if (!compressed) {
    QFile::remove(destination);
    co_return std::nullopt;
  }
  QFile out(destination);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      out.write(*compressed) != compressed->size())
    throw std::runtime_error(
        QStringLiteral("cannot write %1: %2").arg(destination, out.errorString()).toStdString());
  // The local file object is closed before the awaiting caller resumes, which flushes its buffered
  // bytes.
  co_return destination;
}

// The -y is needed because the destination already exists as an empty reservation, and with
// -nostdin ffmpeg could not ask. The scale fills the box in both directions: 1920 by 1080 shrinks
// to 1280 by 720, and 640 by 360 is enlarged to the same size.
QStringList MediaVideoConverter::arguments(const QString& sourcePath,
                                           const QString& destinationPath) {
  // "file:" keeps a name that looks like a protocol or an option a file.
  return {QStringLiteral("-nostdin"),
          QStringLiteral("-y"),
          QStringLiteral("-i"),
          QStringLiteral("file:") + QFileInfo(sourcePath).absoluteFilePath(),
          QStringLiteral("-c:v"),
          QStringLiteral("libx264"),
          QStringLiteral("-c:a"),
          QStringLiteral("aac"),
          QStringLiteral("-ac"),
          QStringLiteral("2"),
          QStringLiteral("-r"),
          QStringLiteral("30"),
          QStringLiteral("-vf"),
          kScale,
          QStringLiteral("file:") + QFileInfo(destinationPath).absoluteFilePath()};
}

QCoro::Task<std::optional<QString>> MediaVideoConverter::convertVideo(
    QString sourcePath, QString extension,
    std::shared_ptr<platform::http::CancelToken> cancel) const {
  // Checked before a name is reserved, so there is nothing to remove.
  if (cancel && cancel->isCancelled()) co_return std::nullopt;
  const QString destination = createTemporaryOutput(QStringLiteral("/media_video_"), extension);
  platform::print(QStringLiteral("converting video from: %1 to destinationPath: %2")
                      .arg(sourcePath, destination));
  auto process = std::make_shared<QProcess>();
  process->setProcessChannelMode(QProcess::MergedChannels);
  // Nobody reads the merged output; without this QProcess would collect it in memory for the whole
  // run.
  process->setStandardOutputFile(QProcess::nullDevice());
  QPromise<int> promise;
  // The future is taken before the promise is moved away; both keep referring to the same result.
  auto ended = promise.future();
  auto shared = std::make_shared<QPromise<int>>(std::move(promise));
  shared->start();
  // The first caller decides the result. A cancellation reports -1 at once, and the killed process
  // may still send its own end afterwards, which must not add a second result.
  auto finish = [shared](int code) {
    if (shared->future().isFinished()) return;
    shared->addResult(code);
    shared->finish();
  };
  QObject::connect(process.get(), &QProcess::finished,
                   [finish](int code, QProcess::ExitStatus status) {
                     finish(status == QProcess::NormalExit ? code : -1);
                   });
  // A process that fails to start never emits finished, so without this the wait below would not
  // end. Other errors are left to the finished handler.
  QObject::connect(process.get(), &QProcess::errorOccurred, [finish](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) finish(-1);
  });
  // ffmpeg never outlives the program, nor the wish of whoever waits for it.
  if (auto* app = QCoreApplication::instance()) {
    QObject::connect(app, &QCoreApplication::aboutToQuit, process.get(),
                     [raw = process.get()] { raw->kill(); });
  }
  int cancelId = -1;
  if (cancel) {
    // The raw pointer is valid because the callback is removed after the wait, while this
    // coroutine still owns the process.
    cancelId = cancel->onCancel([raw = process.get(), finish] {
      raw->kill();
      finish(-1);
    });
  }
  // Started only after all handlers are connected, so that an immediate failure is not missed.
  process->start(program_, arguments(sourcePath, destination));
  const int code = co_await ended;
  if (cancel) cancel->removeCallback(cancelId);
  platform::print(QStringLiteral("conversion done with result code: %1").arg(code));
  // An ffmpeg error, a crash, a failed start and a cancellation all arrive here as a nonzero code,
  // possibly with a partly written file.
  if (code != 0) {
    QFile::remove(destination);
    co_return std::nullopt;
  }
  co_return destination;
}

const platform::state::Provider<MediaImageConverter> mediaImageConverter(
    [](const platform::state::Ref&) { return MediaImageConverter(); },
    {QStringLiteral("mediaImageConverter")});

// Uses the default program name, which QProcess looks up in the PATH.
const platform::state::Provider<MediaVideoConverter> mediaVideoConverter(
    [](const platform::state::Ref&) { return MediaVideoConverter(); },
    {QStringLiteral("mediaVideoConverter")});

}  // namespace plovix
