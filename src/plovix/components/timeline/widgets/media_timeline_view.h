#pragma once
// A timeline shown as a staggered grid of its media (one or two columns by
// the layout setting), with a refresh and a layout button above it; older
// tweets load as the grid nears its end. Tiles are built as they come near
// the visible part of the grid and dropped far from it; a change of the
// timeline keeps the tiles of the media still listed.

#include "platform/state/container.h"
#include "plovix/components/timeline/provider/media_timeline_provider.h"
#include "plovix/components/timeline/provider/timeline_notifier.h"
#include "plovix/components/tweet/widgets/tweet_delegates.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace qel {
class LoadMoreHandler;
}

namespace plovix {

class SensitiveMediaOverlay;
class TweetMediaPlayerView;

// One tile: a picture filling the tile, or the GIF or video player, under
// the sensitive-media cover of its tweet. A tap runs `onTap` (pictures and
// GIFs; a video's own controls take its taps); a long press (the context
// menu) opens the media actions.
class MediaTimelineMedia : public QWidget {
  Q_OBJECT
 public:
  MediaTimelineMedia(platform::state::ProviderContainer& container, MediaTimelineEntry entry,
                     std::function<void()> onTap, QWidget* parent = nullptr);
  ~MediaTimelineMedia() override;

  const MediaTimelineEntry& entry() const { return entry_; }
  void setEntry(MediaTimelineEntry entry) { entry_ = std::move(entry); }
  // Width over height, never 0, infinite or NaN.
  double aspectRatio() const;
  // The tweet shown: the shared tweet state once it holds one.
  LegacyTweetData shownTweet() const;
  SensitiveMediaOverlay* sensitive() const { return sensitive_; }
  // The player of a GIF or video tile; null for a picture.
  TweetMediaPlayerView* player() const { return player_; }
  void showActions();

 protected:
  void resizeEvent(QResizeEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  platform::state::ProviderContainer& container_;
  MediaTimelineEntry entry_;
  std::function<void()> onTap_;
  std::shared_ptr<class TweetNotifier> currentNotifier() const;
  std::shared_ptr<const void> providerHold_;
  std::shared_ptr<class TweetNotifier> notifier_;
  std::unique_ptr<platform::state::ProviderSubscription> subscription_;
  SensitiveMediaOverlay* sensitive_ = nullptr;
  TweetMediaPlayerView* player_ = nullptr;
};

// The staggered grid of the entries; tiles exist only near the viewport
// given (all of them without one).
class MediaTimelineMediaList : public QWidget {
  Q_OBJECT
 public:
  MediaTimelineMediaList(platform::state::ProviderContainer& container, int columns,
                         std::function<void(int)> onTap, QWidget* parent = nullptr);

  void setEntries(QList<MediaTimelineEntry> entries);
  const QList<MediaTimelineEntry>& entries() const { return entries_; }
  void setColumns(int columns);
  int columns() const { return columns_; }
  // The scroll view's viewport the grid scrolls in.
  void setViewport(QWidget* viewport);
  // Builds the tiles near the visible part, drops those far from it.
  void updateTiles();
  // The built tiles, in grid order; the tile of an entry or null.
  QList<MediaTimelineMedia*> tiles() const;
  MediaTimelineMedia* tileAt(int index) const;
  // How many tiles were ever built (a rebuild shows here).
  int builtCount() const { return built_; }
  // The place of each entry at the current width.
  QList<QRectF> layoutFor(int width) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void place(int index);
  const QList<QRectF>& rects() const;

  platform::state::ProviderContainer& container_;
  int columns_;
  double spacing_;
  std::function<void(int)> onTap_;
  QList<MediaTimelineEntry> entries_;
  QList<MediaTimelineMedia*> tiles_;  // parallel to entries_, null where not built
  QPointer<QWidget> viewport_;
  QMetaObject::Connection scrolled_;
  int built_ = 0;
  mutable int rectsWidth_ = -1;
  mutable QList<QRectF> rects_;
};

struct MediaTimelineOptions {
  std::optional<double> scrollToTopOffset;
  std::function<QList<QWidget*>()> leadingItems;
  std::function<QList<QWidget*>()> trailingItems;
  // Absent: the full-screen gallery of every tile, with the tweets' actions.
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
  MediaTimelineMediaList* grid() const;
  const QList<MediaTimelineEntry>& entries() const { return entries_; }
  // The refresh and layout buttons, or null while there is no entry.
  QWidget* topActions() const;
  // The loading indicator or "no media" under the grid, or null.
  QWidget* status() const { return status_; }

 private:
  void onState();
  void setTweets(const QList<LegacyTweetData>& tweets);
  void applyEntries(const QList<MediaTimelineEntry>& entries);
  void showStatus();
  void rebuildTopActions();
  void openGallery(int index);

  platform::state::ProviderContainer& container_;
  std::shared_ptr<TimelineNotifier> notifier_;
  platform::state::ProviderSubscription keepAlive_;
  platform::state::ProviderSubscription layoutSubscription_;
  platform::state::ProviderSubscription entriesSubscription_;
  MediaTimelineOptions options_;
  int listenerId_ = -1;
  bool tiled_ = true;
  bool tweetsSeen_ = false;
  QList<LegacyTweetData> shownTweets_;
  QList<MediaTimelineEntry> entries_;
  QScrollArea* scroll_;
  QVBoxLayout* column_;
  qel::LoadMoreHandler* loadMore_;
  QWidget* topActionsBox_;
  QVBoxLayout* topActionsLayout_;
  QWidget* topActions_ = nullptr;
  QWidget* gridBox_;
  MediaTimelineMediaList* grid_;
  QVBoxLayout* statusLayout_;
  QWidget* status_ = nullptr;
  int statusKey_ = -1;
};

// The home tab "media": the grid over the home timeline between the home
// spacing boxes; loads the home timeline after its first frame.
class HomeMediaTimeline : public MediaTimeline {
  Q_OBJECT
 public:
  HomeMediaTimeline(platform::state::ProviderContainer& container,
                    std::optional<double> scrollToTopOffset, QWidget* parent = nullptr);
};

}  // namespace plovix
