#pragma once
// The full-screen gallery behind the media grid: every tile's medium, paged
// from the tapped one, each page acting on its own tweet: retweet,
// favourite, show the tweet, and the media actions.

#include "plovix/components/timeline/provider/media_timeline_provider.h"
#include "plovix/components/tweet/widgets/tweet_delegates.h"

#include <QWidget>

#include <memory>

namespace platform::state {
class ProviderContainer;
class ProviderSubscription;
}  // namespace platform::state

namespace qel {
class VelkoPhotoGallery;
}

namespace plovix {

class GlyphButton;
class TweetNotifier;

class MediaTimelineGallery : public QWidget {
  Q_OBJECT
 public:
  MediaTimelineGallery(platform::state::ProviderContainer& container,
                       QList<MediaTimelineEntry> entries, int initialIndex,
                       QWidget* parent = nullptr);
  ~MediaTimelineGallery() override;

  int index() const { return index_; }
  qel::VelkoPhotoGallery* gallery() const { return gallery_; }
  QWidget* actionBar() const { return actionBar_; }
  GlyphButton* favoriteButton() const { return favoriteButton_; }
  // The tweet of the page shown: its live state once its provider has one.
  LegacyTweetData currentTweet() const;
  const TweetDelegates& delegates() const { return delegates_; }
  // Pops the gallery's route.
  void close();

 protected:
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void pageChanged(int index);
  void follow(int index);
  void refreshBars();
  bool isVideoPage() const;
  void place();
  QWidget* buildPage(int index);

  platform::state::ProviderContainer& container_;
  QList<MediaTimelineEntry> entries_;
  int index_;
  std::shared_ptr<const void> providerHold_;
  std::shared_ptr<TweetNotifier> notifier_;
  std::unique_ptr<platform::state::ProviderSubscription> subscription_;
  TweetDelegates delegates_;
  qel::VelkoPhotoGallery* gallery_ = nullptr;
  QWidget* topBar_ = nullptr;
  QWidget* actionBar_ = nullptr;
  GlyphButton* favoriteButton_ = nullptr;
};

}  // namespace plovix
