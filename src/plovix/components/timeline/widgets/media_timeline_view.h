#pragma once
// A timeline shown as a staggered grid of its media (one or two columns by
// the layout setting), with a refresh and a layout button above it; older
// tweets load as the grid nears its end.

#include "platform/state/container.h"
#include "plovix/components/timeline/provider/media_timeline_provider.h"
#include "plovix/components/timeline/provider/timeline_notifier.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace qel {
class LoadMoreHandler;
}

namespace plovix {

// One tile: the picture (the thumbnail for a GIF or video, with a play
// mark), kept at the medium's aspect ratio and clipped to the theme's
// corner radius.
class MediaTimelineMedia : public QWidget {
  Q_OBJECT
 public:
  MediaTimelineMedia(MediaTimelineEntry entry, std::function<void()> onTap,
                     QWidget* parent = nullptr);
  const MediaTimelineEntry& entry() const { return entry_; }
  // Width over height, never 0, infinite or NaN.
  double aspectRatio() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  MediaTimelineEntry entry_;
  std::function<void()> onTap_;
};

// The staggered grid of the entries.
class MediaTimelineMediaList : public QWidget {
  Q_OBJECT
 public:
  MediaTimelineMediaList(QList<MediaTimelineEntry> entries, int columns,
                         std::function<void(int)> onTap, QWidget* parent = nullptr);
  int columns() const { return columns_; }
  const QList<MediaTimelineMedia*>& tiles() const { return tiles_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QList<QRectF> layoutFor(int width) const;
  int columns_;
  double spacing_;
  QList<MediaTimelineMedia*> tiles_;
};

struct MediaTimelineOptions {
  std::optional<double> scrollToTopOffset;
  std::function<QList<QWidget*>()> leadingItems;
  std::function<QList<QWidget*>()> trailingItems;
  // Absent: a full-screen gallery of the tiles' pictures.
  std::function<void(const QList<MediaTimelineEntry>&, int)> onOpenGallery;
};

class MediaTimeline : public QWidget {
  Q_OBJECT
 public:
  MediaTimeline(platform::state::ProviderContainer& container,
                std::shared_ptr<TimelineNotifier> notifier,
                platform::state::ProviderSubscription keepAlive, MediaTimelineOptions options,
                QWidget* parent = nullptr);
  ~MediaTimeline() override;

  template <class P>
  static MediaTimeline* of(platform::state::ProviderContainer& container, const P& provider,
                           MediaTimelineOptions options, QWidget* parent = nullptr) {
    auto keepAlive = container.listen(provider, [](const auto&) {});
    return new MediaTimeline(container, container.read(provider.notifier()), std::move(keepAlive),
                             std::move(options), parent);
  }

  QScrollArea* scrollArea() const { return scroll_; }
  // The grid, or null while there is no entry.
  MediaTimelineMediaList* grid() const { return grid_; }
  const QList<MediaTimelineEntry>& entries() const { return entries_; }
  QWidget* topActions() const { return topActions_; }

 private:
  void rebuild();

  platform::state::ProviderContainer& container_;
  std::shared_ptr<TimelineNotifier> notifier_;
  platform::state::ProviderSubscription keepAlive_;
  platform::state::ProviderSubscription layoutSubscription_;
  MediaTimelineOptions options_;
  int listenerId_ = -1;
  bool tiled_ = true;
  QList<LegacyTweetData> shownTweets_;
  QList<MediaTimelineEntry> entries_;
  QScrollArea* scroll_;
  QWidget* content_;
  QVBoxLayout* column_;
  qel::LoadMoreHandler* loadMore_;
  MediaTimelineMediaList* grid_ = nullptr;
  QWidget* topActions_ = nullptr;
};

}  // namespace plovix

namespace plovix {

// The home tab "media": the grid over the home timeline between the home
// spacing boxes; loads the home timeline after its first frame.
MediaTimeline* homeMediaTimeline(platform::state::ProviderContainer& container,
                                 std::optional<double> scrollToTopOffset,
                                 QWidget* parent = nullptr);

}  // namespace plovix
