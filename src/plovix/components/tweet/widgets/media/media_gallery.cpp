#include "plovix/components/tweet/widgets/media/media_gallery.h"

#include "platform/state/container.h"
#include "plovix/components/tweet/provider/tweet_provider.h"
#include "plovix/components/tweet/widgets/media/media_glyphs.h"
#include "plovix/components/tweet/widgets/media/media_image.h"
#include "plovix/components/tweet/widgets/media/tweet_video_views.h"
#include "plovix/components/widgets/video_player/video_player_notifier.h"
#include "qel/l10n/s.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/photo_gallery.h"
#include "qel/widgets/popup_route.h"
#include "qel/widgets/velko_image.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace plovix {

namespace {

// A bar fading from dark at its outer edge to transparent towards the media.
class GradientBar : public QWidget {
 public:
  GradientBar(bool top, QWidget* parent) : QWidget(parent), top_(top) {}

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

// Holds its child at the item's ratio, as large as fits, centred.
class AspectFit : public QWidget {
 public:
  AspectFit(QWidget* child, double ratio) : child_(child), ratio_(ratio) {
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

// A picture page: the medium picture, replaced by the large one once loaded.
class TweetGalleryImage final : public AspectFit {
 public:
  TweetGalleryImage(const MediaData& media, const TweetDelegates& delegates)
      : AspectFit(tweetMediaImage(media, delegates, media.appropriateUrl(), media.bestUrl()),
                  media.aspectRatioDouble()) {}
};

}  // namespace

QString toString(MediaOverlayActions action) {
  static const char* const names[] = {"retweet",  "favorite", "spacer",
                                      "download", "show",     "actionsButton"};
  return QStringLiteral("MediaOverlayActions.") + QLatin1String(names[static_cast<int>(action)]);
}

const QList<MediaOverlayActions>& cardGalleryActions() {
  using A = MediaOverlayActions;
  static const QList<A> actions{A::retweet, A::favorite, A::spacer, A::download, A::actionsButton};
  return actions;
}

MediaGallery::MediaGallery(platform::state::ProviderContainer& container, LegacyTweetData tweet,
                           TweetDelegates delegates, int itemCount, int initialIndex,
                           QList<MediaOverlayActions> actions, PageBuilder pageBuilder,
                           QWidget* parent)
    : QWidget(parent),
      container_(container),
      tweet_(std::move(tweet)),
      delegates_(std::move(delegates)),
      index_(initialIndex) {
  setFocusPolicy(Qt::StrongFocus);
  gallery_ = new qel::VelkoPhotoGallery(
      [pageBuilder](QWidget*, int i) { return pageBuilder ? pageBuilder(i) : new QWidget; },
      itemCount, initialIndex, !isVideoPage(), [this](int i) { pageChanged(i); }, this);
  gallery_->setFocusProxy(this);

  topBar_ = new GradientBar(true, this);
  auto* top = new QHBoxLayout(topBar_);
  top->setContentsMargins(8, 8, 8, 16);
  top->addWidget(new GlyphButton(MediaGlyph::close, [this] { close(); }));
  top->addStretch(1);

  actionBar_ = new GradientBar(false, this);
  auto* row = new QHBoxLayout(actionBar_);
  row->setContentsMargins(8, 16, 8, 8);
  for (const auto action : actions) {
    using A = MediaOverlayActions;
    switch (action) {
      case A::retweet:
        row->addWidget(new GlyphButton(MediaGlyph::retweet, [this] {
          auto& cb = tweet_.retweeted() ? delegates_.onUnretweet : delegates_.onRetweet;
          if (cb) cb(this);
        }));
        break;
      case A::favorite:
        favoriteButton_ = new GlyphButton(
            tweet_.favorited() ? MediaGlyph::favorite : MediaGlyph::favoriteBorder, [this] {
              auto& cb = tweet_.favorited() ? delegates_.onUnfavorite : delegates_.onFavorite;
              if (cb) cb(this);
            });
        row->addWidget(favoriteButton_);
        break;
      case A::spacer:
        row->addStretch(1);
        break;
      case A::download:
        row->addWidget(new GlyphButton(MediaGlyph::download, [this] {
          if (delegates_.onDownloadMedia && index_ < tweet_.media().size())
            delegates_.onDownloadMedia(this, tweet_.media()[index_]);
        }));
        break;
      case A::show:
        row->addWidget(new GlyphButton(MediaGlyph::openInBrowser, [this] {
          if (delegates_.onShowTweet) delegates_.onShowTweet(this);
        }));
        break;
      case A::actionsButton:
        row->addWidget(new GlyphButton(MediaGlyph::moreHoriz, [this] {
          if (index_ < tweet_.media().size())
            showMediaActionsBottomSheet(this, delegates_, tweet_.media()[index_]);
        }));
        break;
    }
  }
  // The bars follow the tweet's live state: a favourite shows at once.
  auto provider = tweetProvider(tweet_.originalId());
  tweetProviderHold_ = provider;
  tweetSubscription_ = std::make_unique<platform::state::ProviderSubscription>(container_.listen(
      *provider,
      [this](const std::optional<LegacyTweetData>& live) {
        if (!live) return;
        tweet_ = *live;
        if (favoriteButton_)
          favoriteButton_->setGlyph(tweet_.favorited() ? MediaGlyph::favorite
                                                       : MediaGlyph::favoriteBorder);
      },
      true));
  place();
}

MediaGallery::~MediaGallery() = default;

bool MediaGallery::isVideoPage() const {
  const MediaData media = tweet_.media().value(index_);
  const auto* v = media.video();
  return v && v->type() == MediaType::video;
}

void MediaGallery::pageChanged(int index) {
  index_ = index;
  container_.read(videoPlayerHandlerProvider)->pauseAll();
}

void MediaGallery::close() {
  if (auto* navigator = qel::Navigator::of(this); navigator && navigator->canPop()) {
    navigator->pop();
    return;
  }
  if (onClose_) onClose_();
}

void MediaGallery::keyPressEvent(QKeyEvent* e) {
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

void MediaGallery::resizeEvent(QResizeEvent*) { place(); }

void MediaGallery::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
}

void MediaGallery::place() {
  const int topH = topBar_->sizeHint().height();
  const int bottomH = actionBar_->sizeHint().height();
  if (isVideoPage()) {
    // The bars never cover the video's own controls.
    topBar_->setGeometry(0, 0, width(), topH);
    gallery_->setGeometry(0, topH, width(), std::max(0, height() - topH - bottomH));
    actionBar_->setGeometry(0, height() - bottomH, width(), bottomH);
  } else {
    gallery_->setGeometry(rect());
    topBar_->setGeometry(0, 0, width(), topH);
    actionBar_->setGeometry(0, height() - bottomH, width(), bottomH);
  }
  topBar_->raise();
  actionBar_->raise();
}

MediaGallery* buildMediaGalleryFor(platform::state::ProviderContainer& container,
                                   const LegacyTweetData& tweet, const TweetDelegates& delegates,
                                   int index) {
  const auto media = tweet.media();
  const auto type = tweet.mediaType();
  MediaGallery::PageBuilder pages;
  int count = static_cast<int>(media.size());
  if (type == MediaType::image) {
    pages = [media, delegates](int j) -> QWidget* {
      if (j < 0 || j >= media.size()) return new QWidget;
      return new TweetGalleryImage(media[j], delegates);
    };
  } else {
    count = 1;
    index = 0;
    pages = [&container, tweet](int) -> QWidget* {
      TweetMediaPlayerView* view = nullptr;
      if (tweet.mediaType() == MediaType::gif)
        view = new TweetGif(container, tweet, false, {}, {});
      else
        view = new TweetGalleryVideo(container, tweet);
      return new AspectFit(view, view->aspectRatio());
    };
  }
  return new MediaGallery(container, tweet, delegates, count, index, cardGalleryActions(), pages);
}

QList<QWidget*> mediaActionsSheetChildren(QWidget* context, const TweetDelegates& delegates,
                                          const MediaData& media, std::function<void()> close) {
  QList<QWidget*> rows;
  auto add = [&](MediaGlyph glyph, const QString& title, TweetDelegates::MediaCallback cb) {
    qel::QelListTile::Options o;
    o.leading = new TweetIcon(glyphRef(glyph), 24, QColor(0x60, 0x60, 0x60));
    o.title = title;
    o.onTap = [context, media, cb, close] {
      if (cb) cb(context, media);
      if (close) close();
    };
    rows.append(new qel::QelListTile(o));
  };
  const qel::S& s = qel::S::current();
  add(MediaGlyph::openInBrowser, s.openBrowser(), delegates.onOpenMediaExternally);
  add(MediaGlyph::download, s.download(), delegates.onDownloadMedia);
  add(MediaGlyph::share, s.share(), delegates.onShareMedia);
  return rows;
}

void showMediaActionsBottomSheet(QWidget* context, const TweetDelegates& delegates,
                                 const MediaData& media) {
  auto* navigator = qel::Navigator::of(context);
  if (!navigator) return;
  QPointer<qel::Navigator> nav(navigator);
  qel::showQelBottomSheet(context, mediaActionsSheetChildren(context, delegates, media, [nav] {
                            if (nav) nav->pop();
                          }));
}

}  // namespace plovix
