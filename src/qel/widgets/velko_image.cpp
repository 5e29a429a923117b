#include "qel/widgets/velko_image.h"

#include "platform/files/safe_file_name.h"
#include "qel/l10n/l10n.h"
#include "qel/misc/paint_bands.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoroTask>
#include <QDrag>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qel {

ImageMimeData::ImageMimeData(LoadedImagePtr image, QString suggestedName, QString url,
                             QString diskCacheDir)
    : image_(std::move(image)),
      name_(std::move(suggestedName)),
      url_(std::move(url)),
      diskCacheDir_(std::move(diskCacheDir)) {}

const QByteArray& ImageMimeData::bytes() const {
  if (!bytes_)
    bytes_ =
        !image_->bytes.isEmpty() ? image_->bytes : ImageLoader::readStored(diskCacheDir_, url_);
  return *bytes_;
}

QStringList ImageMimeData::formats() const {
  QStringList out{localMarkerFormat, suggestedNameFormat};
  if (image_) {
    out << image_->mimeType;
    // Receivers that only take a decoded image get one in PNG.
    if (image_->mimeType != QLatin1String("image/png")) out << QStringLiteral("image/png");
    out << QStringLiteral("application/x-qt-image");
  }
  return out;
}

bool ImageMimeData::hasFormat(const QString& mimeType) const {
  return formats().contains(mimeType);
}

QVariant ImageMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
  if (mimeType == localMarkerFormat) return localMarker;
  if (mimeType == suggestedNameFormat) return name_.toUtf8();
  if (!image_) return {};
  if (mimeType == image_->mimeType) return bytes();
  // The view keeps the picture at the size it shows it; a receiver gets it
  // whole, decoded from the bytes (the shown one when they are gone).
  if (mimeType == QLatin1String("application/x-qt-image") ||
      mimeType == QLatin1String("image/png")) {
    const QImage whole = QImage::fromData(bytes());
    return whole.isNull() ? image_->image : whole;
  }
  return QMimeData::retrieveData(mimeType, type);
}

VelkoImage::VelkoImage(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  name_ =
      platform::sanitisedBaseName(platform::filenameFromUrl(options_.imageUrl).value_or(QString()));
  QSizePolicy policy(options_.width ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                     options_.height ? QSizePolicy::Fixed : QSizePolicy::Expanding);
  setSizePolicy(policy);
  if (options_.width) setFixedWidth(static_cast<int>(std::lround(*options_.width)));
  if (options_.height) setFixedHeight(static_cast<int>(std::lround(*options_.height)));
  if (hasContextMenu()) setContextMenuPolicy(Qt::DefaultContextMenu);
  startLoads();
  // A view made before its place in the window is known looks again once
  // the code building it has run; one still without a size waits for it
  // (its first resize, show or paint) rather than take the picture whole.
  if (!started_)
    QMetaObject::invokeMethod(
        this, [this] { startLoads(); }, Qt::QueuedConnection);
}

VelkoImage::~VelkoImage() {
  // Its loads are given up: a picture scrolled past before it was decoded
  // costs no decode, unless another view still waits for it.
  lifetime_.end();
  if (!loader_ || !loaderAlive_) return;
  loader_->unwanted(options_.imageUrl);
  if (usesFullImage()) loader_->unwanted(*options_.fullImageUrl);
}

bool VelkoImage::usesFullImage() const {
  return options_.fullImageUrl && !options_.fullImageUrl->isEmpty() &&
         *options_.fullImageUrl != options_.imageUrl;
}

bool VelkoImage::hasContextMenu() const {
  return !options_.imageUrl.isEmpty() && options_.actions.has_value();
}

QSize VelkoImage::sizeHint() const {
  return {static_cast<int>(options_.width.value_or(0)),
          static_cast<int>(options_.height.value_or(0))};
}

bool VelkoImage::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::ParentChange:
    case QEvent::Polish:
    case QEvent::Show:
    case QEvent::Resize:
      if (options_.width && options_.height) {
        if (!started_) startLoads();
      } else {
        coverChangedSoon();
      }
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

QSize VelkoImage::wantedCover() const {
  QSizeF box;
  if (options_.width && options_.height)
    box = QSizeF(*options_.width, *options_.height);
  else if (testAttribute(Qt::WA_Resized) || isVisible())
    box = size();
  return coverFor(box, devicePixelRatioF());
}

QSize VelkoImage::coverFor(QSizeF box, qreal ratio) {
  if (box.isEmpty()) return {};
  return {static_cast<int>(std::ceil(box.width() * ratio)),
          static_cast<int>(std::ceil(box.height() * ratio))};
}

void VelkoImage::coverChanged() {
  if (!started_) {
    startLoads();
    return;
  }
  // A picture taken whole is as sharp as it gets.
  const QSize wanted = wantedCover();
  auto covers = [&wanted](QSize s) {
    return wanted.width() <= s.width() && wanted.height() <= s.height();
  };
  if (!cover_.isValid() || !wanted.isValid() || covers(cover_)) return;
  // Decoded to cover a box of another shape, the picture the loads would
  // replace may cover this one.
  const LoadedImagePtr& have = usesFullImage() ? b_ : a_;
  if (have && !have->image.isNull() && covers(have->image.size())) return;
  started_ = false;
  startLoads();
}

void VelkoImage::coverChangedSoon() {
  if (settling_) return;
  settling_ = true;
  QMetaObject::invokeMethod(this, &VelkoImage::settleCover, Qt::QueuedConnection);
}

void VelkoImage::settleCover() {
  if (!settling_) return;
  settling_ = false;
  coverChanged();
}

void VelkoImage::startLoads() {
  if (started_ || options_.imageUrl.isEmpty()) return;
  const QSize cover = wantedCover();
  // Decoded once the view has its size, at that size.
  if (!cover.isValid()) return;
  ImageLoader* found = options_.loader ? options_.loader : imageLoaderOf(this);
  if (!found) return;
  started_ = true;
  diskCacheDir_ = found->diskCacheDir();
  cover_ = cover;
  coverRatio_ = devicePixelRatioF();
  const int generation = ++generation_;
  ImageLoader& loader = *found;
  // A picture in memory is drawn from the first paint; it is announced with
  // the loader's answer on the next turn, once the owner could connect. One
  // in memory whole is used as it is: a smaller copy would only add to it.
  QSize coverA = cover;
  loader_ = found;
  loaderAlive_ = found->ticket();
  if (LoadedImagePtr hit = loader.decodedSoFar(options_.imageUrl, cover)) {
    a_ = std::move(hit);
  } else if (LoadedImagePtr whole = loader.cached(options_.imageUrl)) {
    a_ = std::move(whole);
    coverA = QSize();
  }
  loader.load(
      options_.imageUrl, lifetime_.ticket(),
      [this, generation](LoadedImagePtr image) {
        if (generation == generation_) onLoadedA(std::move(image));
      },
      coverA);
  if (usesFullImage())
    loader.load(
        *options_.fullImageUrl, lifetime_.ticket(),
        [this, generation](LoadedImagePtr image) {
          if (!image || generation != generation_) return;
          b_ = std::move(image);
          update();
          emit imageLoaded();
        },
        cover);
}

void VelkoImage::onLoadedA(LoadedImagePtr image) {
  if (!image) return;
  a_ = std::move(image);
  update();
  if (!usesFullImage() && options_.actions && options_.actions->onLoaded) {
    if (!a_->bytes.isEmpty())
      options_.actions->onLoaded(this, a_->bytes);
    else
      reportStoredBytes(generation_);
  }
  emit imageLoaded();
}

// The bytes of a picture kept on disk only, read on a worker.
QCoro::Task<void> VelkoImage::reportStoredBytes(int generation) {
  const platform::Lifetime::Ticket alive = lifetime_.ticket();
  auto reading = readStoredInBackground(diskCacheDir_, options_.imageUrl);
  const QByteArray bytes = co_await reading;
  if (!alive || generation != generation_ || bytes.isEmpty()) co_return;
  if (options_.actions && options_.actions->onLoaded) options_.actions->onLoaded(this, bytes);
}

LoadedImagePtr VelkoImage::shownImage() const { return b_ ? b_ : a_; }

LoadedImagePtr VelkoImage::dragImage() const { return usesFullImage() ? b_ : a_; }

ImageMimeData* VelkoImage::createMimeData() const {
  if (options_.imageUrl.isEmpty()) return nullptr;
  return new ImageMimeData(dragImage(), name_,
                           usesFullImage() ? *options_.fullImageUrl : options_.imageUrl,
                           diskCacheDir_);
}

void VelkoImage::copyImage() const {
  if (ImageMimeData* data = createMimeData()) QApplication::clipboard()->setMimeData(data);
}

QMenu* VelkoImage::createContextMenu() {
  if (!hasContextMenu()) return nullptr;
  const S& s = S::current();
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const platform::Lifetime::Ticket alive = lifetime_.ticket();
  auto callback = [this, alive](auto member) {
    return [this, alive, member] {
      if (!alive) return;
      const auto& f = (*options_.actions).*member;
      if (f) f(this);
    };
  };
  menu->addSeparator();
  menu->addAction(s.copyImage(), this, [this, alive] {
    if (alive) copyImage();
  });
  menu->addSeparator();
  menu->addAction(s.openBrowser(), this, callback(&ImageActions::onOpenExternally));
  menu->addSeparator();
  menu->addAction(s.download(), this, callback(&ImageActions::onDownload));
  menu->addSeparator();
  menu->addAction(s.share(), this, callback(&ImageActions::onShare));
  menu->addSeparator();
  // Cancel only closes the menu; the page under it stays.
  menu->addAction(s.cancel(), menu, &QMenu::close);
  menu->addSeparator();
  return menu;
}

void VelkoImage::contextMenuEvent(QContextMenuEvent* e) {
  if (QMenu* menu = createContextMenu()) {
    menu->popup(e->globalPos());
    e->accept();
    return;
  }
  QWidget::contextMenuEvent(e);
}

void VelkoImage::paintEvent(QPaintEvent*) {
  settleCover();
  if (!started_) startLoads();
  // Moved to a denser screen: a sharper decode is asked for.
  if (started_ && devicePixelRatioF() != coverRatio_) coverChanged();
  // Decoded while the window's thread was busy: drawn now, before the
  // loader's answer comes round.
  if (!a_ && started_ && loaderAlive_) a_ = loader_->decodedSoFar(options_.imageUrl, cover_);
  const LoadedImagePtr shown = shownImage();
  if (!shown || shown->image.isNull() || width() <= 0 || height() <= 0) return;
  QPainter p(this);
  // A small picture (an avatar, an icon) is kept as shown; a large one is
  // drawn band by band each time, so no copy of it is kept per view.
  if (width() * height() <= kKeptPixels) {
    p.drawImage(QPointF(0, 0), drawnImage(shown));
    return;
  }
  drawn_ = QImage();
  drawnFrom_.reset();
  paintScaled(p, *shown);
}

void VelkoImage::paintScaled(QPainter& p, const LoadedImage& shown) const {
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::Antialiasing);
  if (options_.oval) {
    QPainterPath clip;
    clip.addEllipse(QRectF(rect()));
    p.setClipPath(clip);
  }
  // Cover: scaled to fill the box, the overflow cut evenly on both sides.
  const QSizeF img = shown.image.size();
  const double scale = std::max(width() / img.width(), height() / img.height());
  const QSizeF drawn = img * scale;
  const QRectF target((width() - drawn.width()) / 2, (height() - drawn.height()) / 2, drawn.width(),
                      drawn.height());
  paintInBands(p, rect(), [&](const QRect&) { p.drawImage(target, shown.image); });
}

const QImage& VelkoImage::drawnImage(const LoadedImagePtr& shown) {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (drawnFrom_ == shown && drawn_.size() == pixels && drawn_.devicePixelRatio() == ratio)
    return drawn_;
  drawnFrom_ = shown;
  drawn_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  drawn_.setDevicePixelRatio(ratio);
  drawn_.fill(Qt::transparent);
  QPainter p(&drawn_);
  paintScaled(p, *shown);
  return drawn_;
}

void VelkoImage::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && draggable()) pressAt_ = e->position().toPoint();
  e->ignore();
}

void VelkoImage::mouseMoveEvent(QMouseEvent* e) {
  if (!pressAt_ || !(e->buttons() & Qt::LeftButton) ||
      (e->position().toPoint() - *pressAt_).manhattanLength() < QApplication::startDragDistance()) {
    e->ignore();
    return;
  }
  pressAt_.reset();
  auto* drag = new QDrag(this);
  drag->setMimeData(createMimeData());
  if (const LoadedImagePtr img = dragImage())
    drag->setPixmap(QPixmap::fromImage(img->image.scaled(96, 96, Qt::KeepAspectRatio)));
  drag->exec(Qt::CopyAction);
}

VelkoCircleAvatar::VelkoCircleAvatar(const QString& imageUrl, std::optional<double> radius,
                                     ImageLoader* loader, QWidget* parent)
    : VelkoImage(Options{.imageUrl = imageUrl,
                         .width = 2 * radius.value_or(20),
                         .height = 2 * radius.value_or(20),
                         .loader = loader,
                         .oval = true},
                 parent) {}

}  // namespace qel
