/*
 * Shows the pictures or the video attached to the tweet being written, with a button over them
 * that removes them. ComposeMedia chooses the view from the compose state's media type and keeps
 * the button in its corner. For pictures, the box first takes its shape from the first file's
 * header while a worker decodes the files. When the worker is done, its images replace the empty
 * ones and the widget asks for a new layout and a repaint.
 */
#include "plovix/components/compose/widgets/compose_media.h"

#include "plovix/components/tweet/widgets/tweet_icons.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/qel_icon.h"

#include <QFutureWatcher>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace plovix {

namespace {

// A file that cannot be read gives a null image, which drawCover skips, so its cell stays empty
// and the other cells keep their places.
QImage readPreview(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  // A preview needs no more than this; large pictures are read scaled down.
  const QSize size = reader.size();
  // Scaling keeps the proportions inside a 1600 square: 4000x3000 is read as 1600x1200.
  if (size.isValid() && size.width() > 1600)
    reader.setScaledSize(size.scaled(1600, 1600, Qt::KeepAspectRatio));
  return reader.read();
}

void drawCover(QPainter& p, const QImage& image, const QRectF& cell) {
  if (image.isNull()) return;
  // The picture is enlarged or shrunk until it covers the cell, and the excess is cut equally on
  // both sides. A 400x300 picture in a 100x100 cell becomes about 133x100 and loses some 17 at the
  // left and right.
  const QSizeF scaled = QSizeF(image.size()).scaled(cell.size(), Qt::KeepAspectRatioByExpanding);
  const QRectF target(cell.center().x() - scaled.width() / 2,
                      cell.center().y() - scaled.height() / 2, scaled.width(), scaled.height());
  p.save();
  // The target may reach past the cell, so without this clip a picture would paint over its
  // neighbour.
  p.setClipRect(cell);
  p.drawImage(target, image);
  p.restore();
}

}  // namespace

ComposeImages::ComposeImages(const QList<PickedFile>& files, QWidget* parent)
    : Themed<QWidget>(parent) {
  setObjectName(QStringLiteral("composeImages"));
  // Decoding up to four large pictures takes long: a worker reads them, and
  // the cells stay empty until it is done. The first picture's size comes
  // from its header, so the box has its proportions at once.
  QStringList paths;
  for (const auto& f : files) paths << f.path;
  // Null images stand in from the start, because the number of entries already decides the cells
  // and the height before anything is decoded.
  images_.resize(paths.size());
  if (!paths.isEmpty()) {
    QImageReader header(paths.first());
    header.setAutoTransform(true);
    firstSize_ = header.size();
    // The header's size is the stored one, before the orientation is applied. All quarter-turn
    // transformations contain this bit, so a stored 4000x3000 picture that is shown turned counts
    // as 3000x4000.
    if (header.transformation() & QImageIOHandler::TransformationRotate90) firstSize_.transpose();
  }
  // The watcher is a child of this widget: if the widget goes first, the result is never delivered
  // to it. The worker touches only its own copy of the paths.
  auto* watcher = new QFutureWatcher<QList<QImage>>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
    watcher->deleteLater();
    images_ = watcher->result();
    picturesRead_ = true;
    // The decoded picture now decides the height instead of the header, so the layout has to ask
    // again.
    updateGeometry();
    update();
  });
  watcher->setFuture(QtConcurrent::run([paths] {
    QList<QImage> images;
    for (const auto& path : paths) images << readPreview(path);
    return images;
  }));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// A single picture uses its decoded size, then the header's, then 16:9 when neither is known. At
// width 400, a 4000x3000 picture gives 300 and the fallback gives 225.
int ComposeImages::heightForWidth(int width) const {
  if (images_.size() == 1 && !images_.first().isNull() && images_.first().width() > 0)
    return width * images_.first().height() / images_.first().width();
  if (images_.size() == 1 && firstSize_.isValid() && firstSize_.width() > 0)
    return static_cast<int>(qint64(width) * firstSize_.height() / firstSize_.width());
  return width * 9 / 16;
}

// For a 400x225 box and a gap of 2, the halves are 199 wide and 111.5 high. Three pictures then
// get one cell of 199x225 at the left and two of 199x111.5 at x 201, the lower one at y 113.5.
QList<QRectF> ComposeImages::cells(int count, QSizeF box, double gap) {
  const double w = box.width(), h = box.height();
  const double half = (w - gap) / 2, halfH = (h - gap) / 2;
  switch (count) {
    case 1:
      return {QRectF(0, 0, w, h)};
    case 2:
      return {QRectF(0, 0, half, h), QRectF(half + gap, 0, half, h)};
    case 3:
      return {QRectF(0, 0, half, h), QRectF(half + gap, 0, half, halfH),
              QRectF(half + gap, halfH + gap, half, halfH)};
    default:
      return {QRectF(0, 0, half, halfH), QRectF(half + gap, 0, half, halfH),
              QRectF(0, halfH + gap, half, halfH), QRectF(half + gap, halfH + gap, half, halfH)};
  }
}

void ComposeImages::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const double radius = qel::shapeOf(this).radius();
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), radius, radius);
  p.setClipPath(clip);
  // Pictures after the fourth get no cell.
  const auto cells = ComposeImages::cells(static_cast<int>(std::min<qsizetype>(images_.size(), 4)),
                                          QSizeF(size()), 2);
  for (int i = 0; i < cells.size(); ++i) drawCover(p, images_[i], cells[i]);
}

ComposeVideo::ComposeVideo(const PickedFile& file, QWidget* parent)
    : Themed<QWidget>(parent), file_(file) {
  setObjectName(QStringLiteral("composeVideo"));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void ComposeVideo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double radius = qel::shapeOf(this).radius();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1a, 0x1c, 0x22));
  p.drawRoundedRect(QRectF(rect()), radius, radius);
  const QPointF c = QRectF(rect()).center();
  p.setBrush(QColor(255, 255, 255, 60));
  p.drawEllipse(c, 30, 30);
  QPainterPath play;
  // The corners' x offsets -9, 15 and -9 average -1, so the triangle's weight sits almost on the
  // middle of the disc.
  play.moveTo(c + QPointF(-9, -14));
  play.lineTo(c + QPointF(15, 0));
  play.lineTo(c + QPointF(-9, 14));
  play.closeSubpath();
  p.setBrush(Qt::white);
  p.drawPath(play);
  p.setPen(QColor(255, 255, 255, 200));
  // The 24 taken from the width matches the two side insets of 12. Eliding in the middle keeps the
  // file name's ending visible.
  p.drawText(QRectF(rect()).adjusted(12, 0, -12, -10), Qt::AlignBottom | Qt::AlignLeft,
             p.fontMetrics().elidedText(file_.name, Qt::ElideMiddle, width() - 24));
}

ComposeMedia::ComposeMedia(const ComposeState& state, std::function<void()> onClear,
                           QWidget* parent)
    : Themed<QWidget>(parent) {
  setObjectName(QStringLiteral("composeMedia"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  const QList<PickedFile> media = state.media().value_or(QList<PickedFile>());
  // A video view takes exactly one file, so an empty list must not get here. A GIF is likewise cut
  // to its first file.
  if (state.type() == MediaType::video && !media.isEmpty())
    view_ = new ComposeVideo(media.first());
  else
    view_ = new ComposeImages(state.type() == MediaType::gif ? media.mid(0, 1) : media);
  l->addWidget(view_);
  // The button is a child but not in the layout, so it lies over the view and resizeEvent must
  // place it.
  clear_ = qel::QelButton::card(new qel::QelIcon(qel::IconGlyph::clear), nullptr,
                                std::move(onClear), qel::EdgeInsets::all(6), this);
  clear_->setObjectName(QStringLiteral("clearMedia"));
  clear_->raise();
}

void ComposeMedia::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const QSize hint = clear_->sizeHint();
  const int inset = 8;
  const QRect box = contentsRect();
  // QRect::right() is one less than the true edge, hence the 1 added. In a box 400 wide from x 0,
  // a button 32 wide lands at 360 and ends 8 before the edge. Right-to-left layouts put it at the
  // other side.
  const int x = layoutDirection() == Qt::RightToLeft ? box.left() + inset
                                                     : box.right() + 1 - hint.width() - inset;
  clear_->setGeometry(x, box.top() + inset, hint.width(), hint.height());
  clear_->raise();
}

}  // namespace plovix
