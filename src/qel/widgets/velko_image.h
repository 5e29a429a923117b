#pragma once

#include "platform/async/lifetime.h"
#include "qel/misc/image_loader.h"
#include "qel/misc/neighbours.h"

#include <QCoroFwd>
#include <QMimeData>
#include <QWidget>

#include <optional>

class QMenu;

namespace qel {

// What a drag or a copy of a picture hands out: the downloaded bytes under
// their real type, the decoded image for receivers that want one, the
// suggested file name and the app's own marker. The data is made only when
// a receiver asks for it; bytes the picture does not carry are read from
// the disk cache in `diskCacheDir` then.
class ImageMimeData : public QMimeData {
  Q_OBJECT
 public:
  static inline const QString localMarkerFormat = QStringLiteral("application/x-qel-local-item");
  static inline const QString suggestedNameFormat =
      QStringLiteral("application/x-qel-suggested-name");
  static inline const QByteArray localMarker = QByteArrayLiteral("lazy-image-item");

  ImageMimeData(LoadedImagePtr image, QString suggestedName, QString url = {},
                QString diskCacheDir = {});
  [[nodiscard]] QStringList formats() const override;
  [[nodiscard]] bool hasFormat(const QString& mimeType) const override;
  [[nodiscard]] const QString& suggestedName() const { return name_; }

 protected:
  [[nodiscard]] QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  // The picture's bytes as they came; empty when neither it nor the disk
  // cache has them.
  const QByteArray& bytes() const;

  LoadedImagePtr image_;
  QString name_;
  QString url_, diskCacheDir_;
  mutable std::optional<QByteArray> bytes_;
};

// The one view of network pictures: drawn covering its box, a quick version
// replaced by the full one when that has loaded, draggable out of the
// window, and with actions a context menu acting through them.
class VelkoImage : public QWidget {
  Q_OBJECT
 public:
  // The device pixels a picture is decoded to cover for a view of `box`
  // logical pixels on a screen of `ratio`: what a view asks the loader for.
  static QSize coverFor(QSizeF box, qreal ratio);

  struct Options {
    QString imageUrl;
    std::optional<QString> fullImageUrl;
    std::optional<ImageActions> actions;
    std::optional<double> width, height;  // absent: fill the space given
    ImageLoader* loader = nullptr;        // absent: that of the provider scope above
    bool oval = false;                    // clipped to a circle
  };
  explicit VelkoImage(Options options, QWidget* parent = nullptr);
  ~VelkoImage() override;

  [[nodiscard]] const QString& suggestedName() const { return name_; }
  [[nodiscard]] bool usesFullImage() const;
  [[nodiscard]] bool hasContextMenu() const;
  [[nodiscard]] bool draggable() const { return !options_.imageUrl.isEmpty(); }
  // The picture shown now (the full one once it is there), or null.
  [[nodiscard]] LoadedImagePtr shownImage() const;
  // The picture whose bytes copy and drag hand out.
  [[nodiscard]] LoadedImagePtr dragImage() const;
  // What a drag or copy hands out now; null for an empty view.
  [[nodiscard]] ImageMimeData* createMimeData() const;
  // The context menu, or null without one; the caller shows it.
  [[nodiscard]] QMenu* createContextMenu();
  void copyImage() const;

  [[nodiscard]] QSize sizeHint() const override;

 signals:
  void imageLoaded();

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  // Starts once a loader and the view's size are known: the given loader,
  // or that of the provider scope the view has been placed under (a view
  // made without a parent finds it on the next turn of the event loop, or
  // when it is placed, sized, shown or painted).
  void startLoads();
  void onLoadedA(LoadedImagePtr image);
  QCoro::Task<void> reportStoredBytes(int generation);
  // The device pixels the picture is decoded to cover: the fixed size, else
  // the size the view was given; invalid while a view that fills its space
  // has none yet.
  [[nodiscard]] QSize wantedCover() const;
  // A view grown (or moved to a denser screen) past what it asked for, and
  // past the picture it has, asks again; that picture stays until the
  // sharper one is there.
  void coverChanged();
  // A view that fills its space decides once its place is laid out: at the
  // end of the turn, or at its paint if that comes first. Shown, a card's
  // picture is resized first to the card's old height, then to its own.
  void coverChangedSoon();
  void settleCover();

  // The picture as shown at this size, drawn once: scaling (and cutting to
  // an oval) on every paint cost each frame of a scroll.
  const QImage& drawnImage(const LoadedImagePtr& shown);
  void paintScaled(QPainter& p, const LoadedImage& shown) const;
  static constexpr int kKeptPixels = 128 * 128;

  Options options_;
  QString name_;
  QString diskCacheDir_;                    // the loader's, where the bytes of its pictures are
  ImageLoader* loader_ = nullptr;           // once started
  platform::Lifetime::Ticket loaderAlive_;  // ... while it lives
  LoadedImagePtr a_, b_;
  QSize cover_;  // what the loads under way or done asked for
  qreal coverRatio_ = 1;
  int generation_ = 0;  // answers to loads asked before the last change are dropped
  QImage drawn_;
  LoadedImagePtr drawnFrom_;
  std::optional<QPoint> pressAt_;
  bool started_ = false;
  bool settling_ = false;        // a cover check is posted
  platform::Lifetime lifetime_;  // guards the loader's answers and the menu's actions
};

// A round user picture on a transparent background.
class VelkoCircleAvatar : public VelkoImage {
  Q_OBJECT
 public:
  // `radius` absent: the toolkit's default avatar radius (20).
  explicit VelkoCircleAvatar(const QString& imageUrl, std::optional<double> radius = std::nullopt,
                             ImageLoader* loader = nullptr, QWidget* parent = nullptr);
};

}  // namespace qel
