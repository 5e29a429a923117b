#include "plovix/components/timeline/widgets/media_timeline_gallery.h"

#include "platform/state/container.h"
#include "plovix/components/tweet/provider/tweet_provider.h"
#include "plovix/components/tweet/widgets/media/media_gallery.h"
#include "plovix/components/tweet/widgets/media/media_glyphs.h"
#include "plovix/components/tweet/widgets/media/media_image.h"
#include "plovix/components/tweet/widgets/media/tweet_video_views.h"
#include "plovix/components/widgets/video_player/video_player_notifier.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/photo_gallery.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace plovix {

namespace {

// A bar fading from dark at its outer edge to transparent towards the media.
class ShadeBar : public QWidget {
 public:
  ShadeBar(bool top, QWidget* parent) : QWidget(parent), top_(top) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient g(0, top_ ? 0 : height(), 0, top_ ? height() : 0);
    g.setColorAt(0, QColor(0, 0, 0, 160));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(rect(), g);
  }
  void mousePressEvent(QMouseEvent*) override {}

 private:
  bool top_;
};

// Holds its child at the medium's ratio, as large as fits, centred.
class FitBox : public QWidget {
 public:
  FitBox(QWidget* child, double ratio) : child_(child), ratio_(ratio > 0 ? ratio : 16.0 / 9.0) {
    child_->setParent(this);
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    const QSize fitted = QSizeF(ratio_, 1).scaled(QSizeF(size()), Qt::KeepAspectRatio).toSize();
    child_->setGeometry(
        QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted));
  }

 private:
  QWidget* child_;
  double ratio_;
};

bool isVideo(const MediaData& media) {
  const auto* v = media.video();
  return v && v->type() == MediaType::video;
}

}  // namespace

MediaTimelineGallery::MediaTimelineGallery(platform::state::ProviderContainer& container,
                                           QList<MediaTimelineEntry> entries, int initialIndex,
                                           QWidget* parent)
    : QWidget(parent),
      container_(container),
      entries_(std::move(entries)),
      index_(std::clamp(initialIndex, 0, std::max(0, static_cast<int>(entries_.size()) - 1))) {
  setObjectName(QStringLiteral("MediaTimelineGallery"));
  setFocusPolicy(Qt::StrongFocus);
  follow(index_);
  gallery_ = new qel::VelkoPhotoGallery([this](QWidget*, int i) { return buildPage(i); },
                                        static_cast<int>(entries_.size()), index_, !isVideoPage(),
                                        [this](int i) { pageChanged(i); }, this);
  gallery_->setFocusProxy(this);

  topBar_ = new ShadeBar(true, this);
  auto* top = new QHBoxLayout(topBar_);
  top->setContentsMargins(8, 8, 8, 16);
  top->addWidget(new GlyphButton(MediaGlyph::close, [this] { close(); }));
  top->addStretch(1);

  // Retweet, favourite, a spacer, show the tweet, the media actions: each on
  // the tweet of the page shown.
  actionBar_ = new ShadeBar(false, this);
  auto* row = new QHBoxLayout(actionBar_);
  row->setContentsMargins(8, 16, 8, 8);
  auto* retweet = new GlyphButton(MediaGlyph::retweet, [this] {
    auto& cb = currentTweet().retweeted() ? delegates_.onUnretweet : delegates_.onRetweet;
    if (cb) cb(this);
  });
  retweet->setObjectName(QStringLiteral("retweet"));
  row->addWidget(retweet);
  favoriteButton_ = new GlyphButton(MediaGlyph::favoriteBorder, [this] {
    auto& cb = currentTweet().favorited() ? delegates_.onUnfavorite : delegates_.onFavorite;
    if (cb) cb(this);
  });
  favoriteButton_->setObjectName(QStringLiteral("favorite"));
  row->addWidget(favoriteButton_);
  row->addStretch(1);
  auto* show = new GlyphButton(MediaGlyph::openInBrowser, [this] {
    if (delegates_.onShowTweet) delegates_.onShowTweet(this);
  });
  show->setObjectName(QStringLiteral("show"));
  row->addWidget(show);
  auto* more = new GlyphButton(MediaGlyph::moreHoriz, [this] {
    if (index_ < entries_.size())
      showMediaActionsBottomSheet(this, delegates_, entries_[index_].media);
  });
  more->setObjectName(QStringLiteral("actionsButton"));
  row->addWidget(more);
  refreshBars();
  place();
}

MediaTimelineGallery::~MediaTimelineGallery() = default;

LegacyTweetData MediaTimelineGallery::currentTweet() const {
  if (notifier_ && notifier_->state()) return *notifier_->state();
  return entries_.value(index_).tweet;
}

// The page's tweet: its shared state, seeded with the entry's tweet once
// the page has been shown.
void MediaTimelineGallery::follow(int index) {
  subscription_.reset();
  notifier_.reset();
  providerHold_.reset();
  if (index < 0 || index >= entries_.size()) return;
  const LegacyTweetData tweet = entries_[index].tweet;
  auto provider = tweetProvider(tweet.originalId());
  providerHold_ = provider;
  notifier_ = container_.read(provider->notifier());
  subscription_ = std::make_unique<platform::state::ProviderSubscription>(container_.listen(
      *provider, [this](const std::optional<LegacyTweetData>&) { refreshBars(); }));
  std::weak_ptr<TweetNotifier> weak = notifier_;
  QTimer::singleShot(0, this, [weak, tweet] {
    if (auto n = weak.lock()) n->initialize(tweet);
  });
  delegates_ = defaultTweetDelegates(currentTweet(), notifier_);
}

void MediaTimelineGallery::refreshBars() {
  delegates_ = defaultTweetDelegates(currentTweet(), notifier_);
  if (favoriteButton_)
    favoriteButton_->setGlyph(currentTweet().favorited() ? MediaGlyph::favorite
                                                         : MediaGlyph::favoriteBorder);
}

QWidget* MediaTimelineGallery::buildPage(int index) {
  if (index < 0 || index >= entries_.size()) return new QWidget;
  const MediaTimelineEntry& entry = entries_[index];
  const MediaData& media = entry.media;
  if (const auto* v = media.video()) {
    // The tweet carries this one GIF or video: its player is the shared one.
    TweetMediaPlayerView::Options o;
    o.kind = v->type() == MediaType::gif ? TweetMediaPlayerView::Kind::gif
                                         : TweetMediaPlayerView::Kind::galleryVideo;
    o.compact = false;
    auto* view = new TweetMediaPlayerView(container_, entry.tweet, o);
    return new FitBox(view, view->aspectRatio());
  }
  // A page may be built before it is shown: it acts on its own tweet.
  const auto notifier = container_.read(tweetProvider(entry.tweet.originalId())->notifier());
  const LegacyTweetData tweet = notifier->state().value_or(entry.tweet);
  return new FitBox(tweetMediaImage(media, defaultTweetDelegates(tweet, notifier),
                                    media.appropriateUrl(), media.bestUrl()),
                    media.aspectRatioDouble());
}

bool MediaTimelineGallery::isVideoPage() const {
  return index_ < entries_.size() && isVideo(entries_[index_].media);
}

void MediaTimelineGallery::pageChanged(int index) {
  index_ = index;
  follow(index);
  refreshBars();
  container_.read(videoPlayerHandlerProvider)->pauseAll();
  place();
}

void MediaTimelineGallery::close() {
  if (auto* navigator = qel::Navigator::of(this); navigator && navigator->canPop())
    navigator->pop();
}

void MediaTimelineGallery::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
    const int step = (e->key() == Qt::Key_Right) == (layoutDirection() == Qt::LeftToRight) ? 1 : -1;
    gallery_->setCurrentIndex(
        std::clamp(gallery_->currentIndex() + step, 0, std::max(0, gallery_->itemCount() - 1)));
    return;
  }
  QWidget::keyPressEvent(e);
}

void MediaTimelineGallery::resizeEvent(QResizeEvent*) { place(); }

void MediaTimelineGallery::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
}

void MediaTimelineGallery::place() {
  if (!gallery_ || !topBar_ || !actionBar_) return;
  const int topH = topBar_->sizeHint().height();
  const int bottomH = actionBar_->sizeHint().height();
  if (isVideoPage()) {
    // The bars never cover the video's own controls.
    gallery_->setGeometry(0, topH, width(), std::max(0, height() - topH - bottomH));
  } else {
    gallery_->setGeometry(rect());
  }
  topBar_->setGeometry(0, 0, width(), topH);
  actionBar_->setGeometry(0, height() - bottomH, width(), bottomH);
  topBar_->raise();
  actionBar_->raise();
}

}  // namespace plovix
