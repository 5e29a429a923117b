#pragma once
// The fullscreen view of media: pictures paged on black, or the GIF or
// video player, with a close bar on top and the actions of the page's tweet
// at the bottom; and the media actions sheet.

#include "plovix/api/twitter/data/tweet_data.h"
#include "plovix/components/tweet/widgets/tweet_delegates.h"
#include "qel/widgets/navigator.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>

namespace platform::state {
class ProviderContainer;
class ProviderSubscription;
}  // namespace platform::state

class QVariantAnimation;

namespace qel {
class VelkoDismissible;
class VelkoPhotoGallery;
}  // namespace qel

namespace plovix {

enum class MediaOverlayActions { retweet, favorite, spacer, download, show, actionsButton };
QString toString(MediaOverlayActions action);
// What a gallery opened from a card offers.
const QList<MediaOverlayActions>& cardGalleryActions();

// One page of a gallery: the tweet its bars act on, the delegates acting on
// that tweet, its medium and how its page is built.
struct MediaGalleryEntry {
  LegacyTweetData tweet;
  TweetDelegates delegates;
  MediaData media;
  std::function<QWidget*()> page;
};

// The fullscreen page of one medium: the media view on black, a close bar
// on top and the bar of the tweet's actions at the bottom. The bars act on
// the tweet in its live state. On a video page the bars sit above and below
// the video, never over its own controls; otherwise they lie over the media.
// Both bars slide in as the page opens and out as its route is popped.
class MediaGalleryOverlay : public QWidget, public qel::RouteAware {
  Q_OBJECT
 public:
  MediaGalleryOverlay(platform::state::ProviderContainer& container, const LegacyTweetData& tweet,
                      const MediaData& media, TweetDelegates delegates, QWidget* child,
                      QList<MediaOverlayActions> actions, QWidget* parent = nullptr);
  ~MediaGalleryOverlay() override;

  // The media view the bars frame, in the wrapper that closes the page when
  // it is dragged up or down.
  QWidget* child() const;
  qel::VelkoDismissible* dismissible() const { return child_; }
  QWidget* topBar() const { return topBar_; }
  QWidget* actionBar() const { return actionBar_; }
  // The tweet the bars act on: the page's tweet in its live state.
  const LegacyTweetData& currentTweet() const { return tweet_; }
  const TweetDelegates& delegates() const { return delegates_; }
  class TweetActionButton* favoriteButton() const;
  bool isVideoPage() const;
  // Closes the page: pops its route, else runs the close callback.
  void close();
  void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }
  // Runs from 0 (bars outside the page) to 1 (in place), and back on pop.
  QVariantAnimation* barsAnimation() const { return bars_; }
  // Where the bars are: 0 outside, 1 in place.
  double barsShown() const;
  // The page's route was popped: the bars slide out.
  void didPop() override;

 protected:
  // For a gallery whose bars follow the page shown: builds on `child` once
  // the first entry is known.
  MediaGalleryOverlay(platform::state::ProviderContainer& container,
                      QList<MediaOverlayActions> actions, QWidget* parent);
  void setChild(QWidget* child);
  // The bars now act on this tweet, medium and delegates.
  void follow(const LegacyTweetData& tweet, const MediaData& media, TweetDelegates delegates);
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // A bar that takes a new height (its buttons made anew) is placed again.
  bool eventFilter(QObject* watched, QEvent* e) override;
  // A tap beside the media closes the page.
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void place();

  platform::state::ProviderContainer& container_;

 private:
  void showTweet(const LegacyTweetData& tweet);
  void buildActions();
  // Hears when the page's own route is popped.
  void subscribeToRoute();

  QList<MediaOverlayActions> actions_;
  LegacyTweetData tweet_;  // the page's tweet, its live state once its provider has one
  TweetDelegates delegates_;
  MediaData media_;
  std::shared_ptr<const void> tweetProviderHold_;
  std::unique_ptr<platform::state::ProviderSubscription> tweetSubscription_;
  qel::VelkoDismissible* child_ = nullptr;
  QWidget* topBar_;
  QWidget* actionBar_;
  std::function<void()> onClose_;
  std::optional<QPointF> tapFrom_;  // a press that may still be a tap
  bool closing_ = false;
  QVariantAnimation* bars_;
  std::shared_ptr<qel::RouteObserver> routeObserver_;  // while subscribed
};

// Swipeable pages of media under one overlay; the bars act on the entry of
// the page shown, and every video pauses when the page changes.
class MediaGallery : public MediaGalleryOverlay {
  Q_OBJECT
 public:
  using EntryBuilder = std::function<MediaGalleryEntry(int index)>;
  MediaGallery(platform::state::ProviderContainer& container, int itemCount, int initialIndex,
               QList<MediaOverlayActions> actions, EntryBuilder entries, QWidget* parent = nullptr);

  int index() const { return index_; }
  qel::VelkoPhotoGallery* gallery() const { return gallery_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  // The pages handle their own taps (around a picture closes).
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  // The entry of a page, built the first time the page or its bars need it.
  const MediaGalleryEntry& entry(int index);
  void pageChanged(int index);
  void followEntry(int index);

  EntryBuilder entries_;
  std::map<int, MediaGalleryEntry> built_;
  int itemCount_;
  int index_;
  qel::VelkoPhotoGallery* gallery_ = nullptr;
};

// The gallery a card opens at `index`: its pictures paged, or the overlay
// of its GIF or video;
// its bars act through the card's delegates.
// Each page's medium carries the card's hero tag (`cardIndex` as the card
// has it), so it flies from the card and back.
MediaGalleryOverlay* buildMediaGalleryFor(platform::state::ProviderContainer& container,
                                          const LegacyTweetData& tweet,
                                          const TweetDelegates& delegates, int index,
                                          std::optional<int> cardIndex = std::nullopt);

// A gallery page: a picture, medium first and large once loaded; or the
// tweet's GIF or video player. Each held at its medium's ratio.
// The picture (or player) carries `heroTag` with square corners; `radius`
// is what the flight rounds back to on the card's side.
QWidget* galleryImagePage(const MediaData& media, const TweetDelegates& delegates,
                          const QString& heroTag = {});
QWidget* galleryPlayerPage(platform::state::ProviderContainer& container,
                           const LegacyTweetData& tweet, const QString& heroTag = {});

// "Open Browser", "Download", "Share": each runs its delegate when there is
// one, then the sheet closes.
void showMediaActionsBottomSheet(QWidget* context, const TweetDelegates& delegates,
                                 const MediaData& media);
QList<QWidget*> mediaActionsSheetChildren(QWidget* context, const TweetDelegates& delegates,
                                          const MediaData& media, std::function<void()> close);

}  // namespace plovix
