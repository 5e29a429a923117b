#include "plovix/components/tweet/widgets/media/media_gallery.h"

#include "platform/state/container.h"
#include "plovix/components/tweet/provider/tweet_provider.h"
#include "plovix/components/tweet/widgets/media/media_glyphs.h"
#include "plovix/components/tweet/widgets/media/media_image.h"
#include "plovix/components/tweet/widgets/media/tweet_card_media.h"
#include "plovix/components/tweet/widgets/media/tweet_video_views.h"
#include "plovix/components/tweet/widgets/tweet_action_buttons.h"
#include "plovix/components/widgets/video_player/video_player_notifier.h"
#include "plovix/core/router/route_observer.h"
#include "qel/animations/curves.h"
#include "qel/animations/hero.h"
#include "qel/l10n/s.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/dismissible.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/photo_gallery.h"
#include "qel/widgets/popup_route.h"
#include "qel/widgets/velko_image.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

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

// Holds its child at the item's ratio, as large as fits, centred. A
// gallery page sizes it to that ratio, so the black around it is the
// page's.
class AspectFit : public QWidget {
 public:
  AspectFit(QWidget* child, double ratio) : child_(child), ratio_(ratio > 0 ? ratio : 16.0 / 9.0) {
    child_->setParent(this);
    qel::setGalleryItemRatio(this, ratio_);
  }
  QWidget* child() const { return child_; }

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
  TweetGalleryImage(const MediaData& media, const TweetDelegates& delegates, const QString& heroTag)
      : AspectFit(tweetMediaImage(media, delegates, media.appropriateUrl(), media.bestUrl()),
                  media.aspectRatioDouble()) {
    if (!heroTag.isEmpty()) qel::setHeroTag(child(), heroTag);
  }
};

QWidget* named(QWidget* w, MediaOverlayActions action) {
  w->setObjectName(toString(action).section(u'.', 1));
  return w;
}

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

MediaGalleryOverlay::MediaGalleryOverlay(platform::state::ProviderContainer& container,
                                         QList<MediaOverlayActions> actions, QWidget* parent)
    : QWidget(parent), container_(container), actions_(std::move(actions)) {
  setFocusPolicy(Qt::StrongFocus);
  topBar_ = new GradientBar(true, this);
  auto* top = new QHBoxLayout(topBar_);
  top->setContentsMargins(8, 8, 8, 16);
  top->addWidget(new GlyphButton(MediaGlyph::close, [this] { close(); }));
  top->addStretch(1);
  actionBar_ = new GradientBar(false, this);
  auto* row = new QHBoxLayout(actionBar_);
  row->setContentsMargins(8, 16, 8, 8);
  row->setSpacing(0);
  topBar_->installEventFilter(this);
  actionBar_->installEventFilter(this);
  // The bars slide in from outside the page as it opens.
  bars_ = new QVariantAnimation(this);
  bars_->setStartValue(0.0);
  bars_->setEndValue(1.0);
  bars_->setEasingCurve(qel::easeInOutCurve());
  bars_->setDuration(qel::animationOf(this).shortMs());
  connect(bars_, &QVariantAnimation::valueChanged, this, [this] { place(); });
  bars_->start();
}

MediaGalleryOverlay::MediaGalleryOverlay(platform::state::ProviderContainer& container,
                                         const LegacyTweetData& tweet, const MediaData& media,
                                         TweetDelegates delegates, QWidget* child,
                                         QList<MediaOverlayActions> actions, QWidget* parent)
    : MediaGalleryOverlay(container, std::move(actions), parent) {
  follow(tweet, media, std::move(delegates));
  setChild(child);
}

MediaGalleryOverlay::~MediaGalleryOverlay() {
  if (routeObserver_) routeObserver_->unsubscribe(this);
}

double MediaGalleryOverlay::barsShown() const {
  const QVariant v = bars_->currentValue();
  return v.isValid() ? v.toDouble() : 0.0;
}

void MediaGalleryOverlay::subscribeToRoute() {
  if (routeObserver_) return;
  auto* navigator = qel::Navigator::of(this);
  if (!navigator) return;
  qel::Route* own = nullptr;
  for (qel::Route* r : navigator->routes())
    if (r->page() && r->page()->isAncestorOf(this)) own = r;
  if (!own) return;
  try {
    routeObserver_ = container_.read(routeObserver);
  } catch (const std::exception&) {
    return;
  }
  if (routeObserver_) routeObserver_->subscribe(this, own);
}

void MediaGalleryOverlay::didPop() {
  // Out the way they came, from wherever they are now.
  bars_->setDuration(qel::animationOf(this).shortMs());
  bars_->setDirection(QAbstractAnimation::Backward);
  if (bars_->state() != QAbstractAnimation::Running) bars_->start();
}

void MediaGalleryOverlay::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  subscribeToRoute();
}

void MediaGalleryOverlay::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ParentChange) subscribeToRoute();
}

bool MediaGalleryOverlay::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::LayoutRequest && (watched == topBar_ || watched == actionBar_)) place();
  return QWidget::eventFilter(watched, e);
}

QWidget* MediaGalleryOverlay::child() const { return child_; }

void MediaGalleryOverlay::setChild(QWidget* child) {
  child_ = new qel::VelkoDismissible(
      child, [this] { close(); }, this);
  child_->show();
  place();
}

bool MediaGalleryOverlay::isVideoPage() const {
  const auto* v = media_.video();
  return v && v->type() == MediaType::video;
}

TweetActionButton* MediaGalleryOverlay::favoriteButton() const {
  return actionBar_->findChild<FavoriteButton*>();
}

// The bars take the page's tweet and follow its live state: a favourite
// shows at once. A tweet nobody holds yet is seeded into its shared state.
void MediaGalleryOverlay::follow(const LegacyTweetData& tweet, const MediaData& media,
                                 TweetDelegates delegates) {
  delegates_ = std::move(delegates);
  media_ = media;
  const QString id = tweet.originalId();
  if (tweetSubscription_ && tweet_.originalId() == id) {
    buildActions();
    return;
  }
  tweet_ = tweet;
  auto provider = tweetProvider(id);
  tweetProviderHold_ = provider;
  tweetSubscription_ = std::make_unique<platform::state::ProviderSubscription>(container_.listen(
      *provider,
      [this](const std::optional<LegacyTweetData>& live) {
        if (live) showTweet(*live);
      },
      true));
  auto notifier = container_.read(provider->notifier());
  if (!notifier->state()) {
    QTimer::singleShot(0, this, [notifier, tweet] { notifier->initialize(tweet); });
  }
  buildActions();
}

void MediaGalleryOverlay::showTweet(const LegacyTweetData& tweet) {
  tweet_ = tweet;
  buildActions();
}

// The buttons show what the tweet says now; they are made anew when it
// changes.
void MediaGalleryOverlay::buildActions() {
  auto* row = static_cast<QHBoxLayout*>(actionBar_->layout());
  while (auto* item = row->takeAt(0)) {
    if (auto* w = item->widget()) {
      // Out of the bar at once; gone once a running tap is over.
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    delete item;
  }
  const QColor white(Qt::white);
  for (const auto action : actions_) {
    using A = MediaOverlayActions;
    QWidget* button = nullptr;
    switch (action) {
      case A::retweet:
        button = new RetweetButton(tweet_, delegates_, 2, white, QColor(0x17, 0xBF, 0x63));
        break;
      case A::favorite:
        button = new FavoriteButton(tweet_, delegates_.onFavorite, delegates_.onUnfavorite, 2,
                                    white, QColor(0xE0, 0x24, 0x5E));
        break;
      case A::spacer:
        row->addStretch(1);
        break;
      case A::download:
        button = new DownloadButton(media_, delegates_.onDownloadMedia, 2, white);
        break;
      case A::show:
        button = new ShowButton(delegates_.onShowTweet, 2, white);
        break;
      case A::actionsButton: {
        const TweetDelegates d = delegates_;
        const MediaData m = media_;
        button = new MoreActionsButton(
            [d, m](QWidget* ref) { showMediaActionsBottomSheet(ref, d, m); }, 2, white);
        break;
      }
    }
    if (button) {
      row->addWidget(named(button, action));
      // Shown now, not on a later turn: the bar takes its height from the
      // buttons it shows, and a bar measured while they were still hidden
      // kept no room for them.
      if (actionBar_->isVisible()) button->show();
    }
  }
  place();
}

void MediaGalleryOverlay::close() {
  // Once: the page still takes input while it fades out, and a second pop
  // would take the page below with it.
  if (closing_) return;
  closing_ = true;
  if (auto* navigator = qel::Navigator::of(this); navigator && navigator->canPop()) {
    navigator->pop();
    return;
  }
  if (onClose_) onClose_();
}

void MediaGalleryOverlay::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void MediaGalleryOverlay::mousePressEvent(QMouseEvent* e) {
  e->setAccepted(e->button() == Qt::LeftButton);
  if (e->button() == Qt::LeftButton) tapFrom_ = e->position();
}

void MediaGalleryOverlay::mouseReleaseEvent(QMouseEvent* e) {
  // A drag that let go (one too short to dismiss) is no tap.
  const bool tap =
      tapFrom_ && (e->position() - *tapFrom_).manhattanLength() < QApplication::startDragDistance();
  tapFrom_.reset();
  if (e->button() == Qt::LeftButton && tap && rect().contains(e->position().toPoint())) close();
}

void MediaGalleryOverlay::resizeEvent(QResizeEvent*) { place(); }

void MediaGalleryOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
}

void MediaGalleryOverlay::place() {
  const int topH = topBar_->sizeHint().height();
  const int bottomH = actionBar_->sizeHint().height();
  if (child_) {
    // The bars never cover the video's own controls.
    if (isVideoPage())
      child_->setGeometry(0, topH, width(), std::max(0, height() - topH - bottomH));
    else
      child_->setGeometry(rect());
  }
  // Sliding, the bars move by their own height; the media stays.
  const double hidden = 1.0 - barsShown();
  topBar_->setGeometry(0, static_cast<int>(std::lround(-topH * hidden)), width(), topH);
  actionBar_->setGeometry(0, height() - bottomH + static_cast<int>(std::lround(bottomH * hidden)),
                          width(), bottomH);
  topBar_->raise();
  actionBar_->raise();
}

MediaGallery::MediaGallery(platform::state::ProviderContainer& container, int itemCount,
                           int initialIndex, QList<MediaOverlayActions> actions,
                           EntryBuilder entries, QWidget* parent)
    : MediaGalleryOverlay(container, std::move(actions), parent),
      entries_(std::move(entries)),
      itemCount_(std::max(0, itemCount)),
      index_(std::clamp(initialIndex, 0, std::max(0, itemCount_ - 1))) {
  followEntry(index_);
  gallery_ = new qel::VelkoPhotoGallery(
      [this](QWidget*, int i) -> QWidget* {
        if (i < 0 || i >= itemCount_ || !entries_) return new QWidget;
        const MediaGalleryEntry& entry = this->entry(i);
        return entry.page ? entry.page() : new QWidget;
      },
      itemCount_, index_, !isVideoPage(), [this](int i) { pageChanged(i); }, this);
  gallery_->setFocusProxy(this);
  // A tap on the black around a picture closes the page, once.
  gallery_->setOnTapOutside([this] { close(); });
  setChild(gallery_);
  // A zoomed picture pans with the drag instead.
  dismissible()->setCanStart([this] {
    const qel::ZoomablePage* page = gallery_->page(gallery_->currentIndex());
    return !page || page->scale() <= qel::ZoomablePage::initialScale;
  });
}

void MediaGallery::pageChanged(int index) {
  index_ = index;
  container_.read(videoPlayerHandlerProvider)->pauseAll();
  followEntry(index);
  place();
}

void MediaGallery::followEntry(int index) {
  if (!entries_ || index < 0 || index >= itemCount_) return;
  const MediaGalleryEntry& page = entry(index);
  follow(page.tweet, page.media, page.delegates);
}

const MediaGalleryEntry& MediaGallery::entry(int index) {
  auto at = built_.find(index);
  if (at == built_.end()) at = built_.emplace(index, entries_(index)).first;
  return at->second;
}

void MediaGallery::mouseReleaseEvent(QMouseEvent* e) { QWidget::mouseReleaseEvent(e); }

void MediaGallery::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
    const int step = (e->key() == Qt::Key_Right) == (layoutDirection() == Qt::LeftToRight) ? 1 : -1;
    gallery_->setCurrentIndex(
        std::clamp(gallery_->currentIndex() + step, 0, std::max(0, gallery_->itemCount() - 1)));
    return;
  }
  MediaGalleryOverlay::keyPressEvent(e);
}

MediaGalleryOverlay* buildMediaGalleryFor(platform::state::ProviderContainer& container,
                                          const LegacyTweetData& tweet,
                                          const TweetDelegates& delegates, int index,
                                          std::optional<int> cardIndex) {
  const auto media = tweet.media();
  if (tweet.mediaType() == MediaType::image) {
    return new MediaGallery(container, static_cast<int>(media.size()), index, cardGalleryActions(),
                            [media, tweet, delegates, cardIndex](int j) -> MediaGalleryEntry {
                              const MediaData item = media.value(j);
                              const QString tag = cardHeroTag(item, tweet, cardIndex);
                              return {tweet, delegates, item, [item, delegates, tag] {
                                        return new TweetGalleryImage(item, delegates, tag);
                                      }};
                            });
  }
  // A GIF or a video: the tweet's own player under the overlay.
  return new MediaGalleryOverlay(
      container, tweet, media.value(0), delegates,
      galleryPlayerPage(container, tweet, cardHeroTag(media.value(0), tweet, cardIndex)),
      cardGalleryActions());
}

QWidget* galleryPlayerPage(platform::state::ProviderContainer& container,
                           const LegacyTweetData& tweet, const QString& heroTag) {
  TweetMediaPlayerView* view = nullptr;
  if (tweet.mediaType() == MediaType::gif)
    view = new TweetGif(container, tweet, false, {}, {});
  else
    view = new TweetGalleryVideo(container, tweet);
  if (!heroTag.isEmpty()) qel::setHeroTag(view, heroTag, {}, false);
  return new AspectFit(view, view->aspectRatio());
}

QWidget* galleryImagePage(const MediaData& media, const TweetDelegates& delegates,
                          const QString& heroTag) {
  return new TweetGalleryImage(media, delegates, heroTag);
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
