#include "plovix/components/tweet/widgets/share_image.h"

#include "platform/files/safe_file_name.h"
#include "platform/logging/logger.h"
#include "platform/state/provider_scope.h"
#include "plovix/api/twitter/data/tweet_data.h"
#include "plovix/components/tweet/provider/app_routes.h"
#include "plovix/core/services/message_service.h"
#include "qel/theme/theme_scope.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTemporaryFile>
#include <QWidget>
#include <QtConcurrent>

#include <algorithm>

namespace plovix {

namespace {

std::optional<QImage> decode(const QByteArray& png) {
  QImage image;
  if (!image.loadFromData(png) || image.isNull()) return std::nullopt;
  return image;
}

std::optional<QByteArray> encode(const QImage& image) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return std::nullopt;
  return out;
}

QImage canvas(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

}  // namespace

std::optional<QByteArray> addRoundedCorners(const QByteArray& png, QColor color) {
  const auto image = decode(png);
  if (!image) return std::nullopt;
  QImage out = canvas(image->width(), image->height());
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(0, 0, image->width(), image->height()), 80, 80);
  p.setClipPath(clip);
  p.fillRect(out.rect(), color);
  p.drawImage(0, 0, *image);
  p.end();
  return encode(out);
}

std::optional<QByteArray> createBackgroundImage(const QByteArray& png) {
  const auto image = decode(png);
  if (!image) return std::nullopt;
  const int w = image->width() + 800, h = image->height() + 600;
  QImage out = canvas(w, h);
  QLinearGradient gradient(0, 0, w, h);
  const std::pair<double, QRgb> stops[] = {
      {0, 0xFFD6E9FF},    {0.2, 0xFFD6E8FF}, {0.4, 0xFFD6E7FF},  {0.6, 0xFFD6E6FF},
      {0.8, 0xFFD6E5FF},  {0.9, 0xFFD6E6FF}, {0.92, 0xFFD6E7FF}, {0.94, 0xFFD6E8FF},
      {0.96, 0xFFD6E9FF}, {0.98, 0xFFD6E8FF}};
  for (const auto& [at, argb] : stops) gradient.setColorAt(at, QColor::fromRgba(argb));
  QPainter p(&out);
  p.fillRect(out.rect(), gradient);
  p.end();
  return encode(out);
}

std::optional<QByteArray> mergeImages(const QByteArray& background, const QByteArray& foreground) {
  const auto bg = decode(background);
  const auto fg = decode(foreground);
  if (!bg || !fg) return std::nullopt;
  QImage out = bg->convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&out);
  p.drawImage(400, 300, *fg);
  p.end();
  return encode(out);
}

std::optional<QByteArray> addLogoAndText(const QByteArray& png, const QImage& logo) {
  const auto image = decode(png);
  if (!image) return std::nullopt;
  const int W = image->width(), H = image->height();
  const int lw = logo.width(), lh = logo.height();
  QImage out = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  if (!logo.isNull()) p.drawImage(W - lw - 10, H - lh - 10, logo);
  const QString text = QStringLiteral(" by plovix app ");
  QFont f;
  f.setPixelSize(30);
  p.setFont(f);
  p.setPen(QColor::fromRgba(0x8A000000));
  const QFontMetricsF metrics(f);
  const double x = W - lw - 10 - metrics.horizontalAdvance(text) - 10;
  // The line stays inside the picture, also without a logo beside it.
  const double y = std::min(H - lh - 10 + lh / 2.0, H - 10 - metrics.height());
  p.drawText(QPointF(x, y + metrics.ascent()), text);
  p.end();
  return encode(out);
}

std::optional<QByteArray> shareImageOf(const QImage& card, QColor cardColor) {
  // The rounded corners (radius 80) would cut into the card's own corners
  // (its menu button, the first count of its action row): the card gets a
  // margin of its colour wide enough for the curve first.
  constexpr int margin = 24;
  QImage padded(card.width() + 2 * margin, card.height() + 2 * margin,
                QImage::Format_ARGB32_Premultiplied);
  padded.fill(cardColor);
  {
    QPainter p(&padded);
    p.drawImage(margin, margin, card);
  }
  const auto png = encode(padded);
  if (!png) return std::nullopt;
  const auto rounded = addRoundedCorners(*png, cardColor);
  const auto background = createBackgroundImage(*png);
  if (!rounded || !background) return std::nullopt;
  const auto merged = mergeImages(*background, *rounded);
  if (!merged) return std::nullopt;
  return addLogoAndText(*merged);
}

namespace {
constexpr auto kImageFailed = "the image could not be made";
constexpr auto kSaveFailed = "the image could not be saved";
}  // namespace

namespace {
// The scope whose container serves `object`: it outlives the views below it.
platform::state::ProviderScope* scopeOf(QObject* object) {
  for (QObject* o = object; o; o = o->parent())
    if (auto* scope =
            o->findChild<platform::state::ProviderScope*>(QString(), Qt::FindDirectChildrenOnly))
      return scope;
  return nullptr;
}
}  // namespace

void shareTweetToImage(QWidget* ref, const LegacyTweetData& tweet, QWidget* content) {
  auto* scope = ref ? scopeOf(ref) : nullptr;
  if (!scope) return;
  platform::state::ProviderContainer& c = scope->container();
  c.read(messageServiceProvider).showText(QStringLiteral("start makeing image"));
  const QImage card = content ? content->grab().toImage() : QImage();
  if (card.isNull()) {
    c.read(messageServiceProvider).showText(QString::fromLatin1(kImageFailed));
    return;
  }
  const auto& theme = qel::themeOf(ref);
  const QColor cardColor = qel::toQColor(theme.cardTheme.color.value_or(theme.colorScheme.surface));
  // The PNG rounds take long on a large card: they run on a worker. The
  // card (and `ref` with it) is rebuilt when a like or a translation lands
  // meanwhile, so the provider scope above it waits for the result and
  // tells the user.
  QPointer<QWidget> window = ref->window();
  auto* watcher = new QFutureWatcher<std::optional<QByteArray>>(scope);
  QObject::connect(watcher, &QFutureWatcherBase::finished, scope,
                   [scope, window, watcher, id = tweet.id()] {
                     watcher->deleteLater();
                     platform::state::ProviderContainer& c = scope->container();
                     const auto image = watcher->result();
                     if (!image) {
                       c.read(messageServiceProvider).showText(QString::fromLatin1(kImageFailed));
                       return;
                     }
                     saveShareImage(c, window, id, *image);
                   });
  watcher->setFuture(
      QtConcurrent::run([card, cardColor] { return shareImageOf(card, cardColor); }));
}

void saveShareImage(platform::state::ProviderContainer& c, QWidget* parent, const QString& tweetId,
                    const QByteArray& png) {
  auto failed = [&c] { c.read(messageServiceProvider).showText(QString::fromLatin1(kSaveFailed)); };
  // The id comes from the service: only a safe base name reaches the disk.
  const QString name = platform::sanitisedBaseName(tweetId + QStringLiteral("_screenshot.png"));
  // A private temporary file, created exclusively and removed afterwards: a
  // fixed name in a shared folder could be planted or read by others.
  QTemporaryFile file(
      QDir(QDir::tempPath())
          .filePath(QFileInfo(name).completeBaseName() + QStringLiteral("_XXXXXX.png")));
  if (!file.open() || file.write(png) != png.size() || !file.flush()) return failed();
  const QString path = file.fileName();
  const auto chooser = c.read(saveFilePathProvider);
  const QString chosen = chooser ? chooser(parent, QStringLiteral("Save File"), name) : QString();
  if (chosen.isEmpty()) return;
  QFile::remove(chosen);
  if (!QFile::copy(path, chosen)) return failed();
  platform::Logger::get(QStringLiteral("ShareImage"))
      .info(QStringLiteral("File saved successfully."));
}

}  // namespace plovix
