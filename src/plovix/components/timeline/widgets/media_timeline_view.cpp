/*
 * Shows the media of a timeline's tweets as a grid of tiles that exist only around the visible
 * part. The notifier's state reaches onState(), which passes changed tweets to the media provider;
 * the entries that come back go to the grid, and whether there are any helps decide which buttons
 * and status show. The grid computes a rectangle per entry and builds or drops tiles as the
 * viewport scrolls or resizes. A tap looks up the entry's current index by its key and opens the
 * gallery there. Entries and tiles are parallel lists that must change together, and cached
 * rectangles must be cleared before tiles are placed again.
 */
#include "plovix/components/timeline/widgets/media_timeline_view.h"

#include "plovix/components/home/widgets/home_app_bar.h"
#include "plovix/components/timeline/provider/home_timeline_provider.h"
#include "plovix/components/timeline/widgets/media_timeline_gallery.h"
#include "plovix/components/timeline/widgets/timeline_view.h"
#include "plovix/components/timeline/widgets/top_actions.h"
#include "plovix/components/tweet/provider/tweet_provider.h"
#include "plovix/components/tweet/widgets/media/media_gallery.h"
#include "plovix/components/tweet/widgets/media/tweet_card_media.h"
#include "plovix/components/tweet/widgets/media/tweet_video_views.h"
#include "plovix/core/preferences/general_preferences.h"
#include "plovix/core/preferences/media_preferences.h"
#include "plovix/core/services/hero_dialog_route.h"
#include "qel/animations/hero.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/velko_image.h"

#include <QContextMenuEvent>
#include <QHash>
#include <QMouseEvent>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace plovix {

namespace {

QWidget* noMedia() {
  return new qel::SliverFillInfoMessage(
      new qel::ThemedText(QStringLiteral("no media"), qel::TextRole::titleLarge), std::nullopt);
}

// A medium shown by one tile: the same tweet and URL keep their tile.
QString tileKey(const MediaTimelineEntry& entry) {
  // The newline keeps id and URL apart. The key holds no list position, so a tile is found again
  // after newer tweets push its entry down.
  return entry.tweet.id() + QLatin1Char('\n') + entry.media.appropriateUrl();
}

}  // namespace

// --- one tile ------------------------------------------------------------------------

MediaTimelineMedia::MediaTimelineMedia(platform::state::ProviderContainer& container,
                                       MediaTimelineEntry entry, std::function<void()> onTap,
                                       QWidget* parent)
    : QWidget(parent), container_(container), entry_(std::move(entry)), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("media_tile"));
  // The tweet's shared state: the cards and the gallery act on the same one.
  auto provider = tweetProvider(entry_.tweet.originalId());
  providerHold_ = provider;
  notifier_ = container_.read(provider->notifier());
  // The listener does nothing; the subscription is there to stay listening to the tweet's provider
  // for as long as the tile lives.
  subscription_ = std::make_unique<platform::state::ProviderSubscription>(
      container_.listen(*provider, [](const std::optional<LegacyTweetData>&) {}));
  // Runs from the event loop, once the constructor and the caller's setGeometry() and show() are
  // done. With the tile as context the call is dropped if the tile is deleted first, and a tile
  // hidden by then skips it.
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) notifier_->initialize(entry_.tweet);
  });

  QWidget* content = nullptr;
  const LegacyTweetData tweet = entry_.tweet;
  if (const auto* video = entry_.media.video()) {
    TweetMediaPlayerView::Options o;
    const bool gif = video->type() == MediaType::gif;
    o.kind = gif ? TweetMediaPlayerView::Kind::gif : TweetMediaPlayerView::Kind::cardVideo;
    o.compact = gif;
    // Only a GIF hands its tap to the gallery callback. A video leaves onTap unset, and
    // mouseReleaseEvent() ignores tiles with a player, so a tap on a video does not reach onTap_
    // by either way.
    if (gif) {
      o.onTap = [this] {
        if (onTap_) onTap_();
      };
    }
    o.onLongPress = [this] { showActions(); };
    player_ = new TweetMediaPlayerView(container_, tweet, o);
    content = player_;
  } else {
    qel::VelkoImage::Options o;
    o.imageUrl = entry_.media.appropriateUrl();
    // The picture lets mouse events through to the tile, whose own handlers tell a tap from a
    // press on the sensitive cover.
    auto* image = new qel::VelkoImage(o);
    // The tile takes the taps and the long press.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    content = image;
    setCursor(Qt::PointingHandCursor);
  }
  // The tile's medium flies into the gallery and back.
  qel::setHeroTag(content, mediaTileHeroTag(entry_), {}, !player_);
  sensitive_ = new SensitiveMediaOverlay(container_, tweet.possiblySensitive(), content, this);
}

MediaTimelineMedia::~MediaTimelineMedia() = default;

std::shared_ptr<TweetNotifier> MediaTimelineMedia::currentNotifier() const {
  // A change the tweet's provider watches builds a new notifier: always
  // the provider's own.
  return container_.read(tweetProvider(entry_.tweet.originalId())->notifier());
}

LegacyTweetData MediaTimelineMedia::shownTweet() const {
  // The notifier is asked for anew instead of using notifier_, which was read once in the
  // constructor and may since have been replaced. An empty state falls back to the entry's tweet.
  const auto notifier = currentNotifier();
  if (notifier && notifier->state()) return *notifier->state();
  return entry_.tweet;
}

double MediaTimelineMedia::aspectRatio() const {
  return tileAspectRatio(entry_.media.aspectRatioDouble());
}

void MediaTimelineMedia::showActions() {
  // Tweet and notifier are read at the moment of the press, so the sheet starts from the present
  // state, not from the one the tile was built with.
  showMediaActionsBottomSheet(this, defaultTweetDelegates(shownTweet(), currentNotifier()),
                              entry_.media);
}

void MediaTimelineMedia::resizeEvent(QResizeEvent*) {
  // No layout manages the cover, so it is stretched over the tile here on each resize.
  sensitive_->setGeometry(rect());
  const double radius = qel::shapeOf(this).radius();
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), radius, radius);
  // The mask cuts the corners off the child widgets too, which a rounded background alone would
  // not do. It is a region in pixels and has to be made again for each size.
  setMask(QRegion(clip.toFillPolygon().toPolygon()));
}

void MediaTimelineMedia::mouseReleaseEvent(QMouseEvent* e) {
  // A tap counts on release, and only inside the tile, so dragging off it before letting go
  // cancels the tap. While the cover is shown the event goes to the base class and no gallery
  // opens.
  if (!player_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) &&
      !sensitive_->coverShown() && onTap_) {
    onTap_();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

void MediaTimelineMedia::contextMenuEvent(QContextMenuEvent* e) {
  // Player tiles have their own long press, set in the constructor, and a covered medium offers no
  // actions until its cover is gone.
  if (player_ || sensitive_->coverShown()) {
    QWidget::contextMenuEvent(e);
    return;
  }
  showActions();
}

// --- the grid --------------------------------------------------------------------------

MediaTimelineMediaList::MediaTimelineMediaList(platform::state::ProviderContainer& container,
                                               int columns, std::function<void(int)> onTap,
                                               QWidget* parent)
    : QWidget(parent),
      container_(container),
      columns_(std::max(columns, 1)),
      spacing_(qel::spacingOf(this).small),
      onTap_(std::move(onTap)) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Without this flag the layout would not ask heightForWidth(), and the scrolled content would
  // not grow with the entries.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void MediaTimelineMediaList::setEntries(QList<MediaTimelineEntry> entries) {
  // Collects the built tiles under the keys of the old entries, so it must run before entries_ is
  // replaced. Taking a tile out of the hash for each new entry leaves just the tiles whose media
  // are no longer listed. With tiles for A, B, C and new entries X, A, C, tiles A and C move to
  // positions 1 and 2, B is dropped, and X starts as null until updateTiles() finds it near.
  QHash<QString, MediaTimelineMedia*> kept;
  for (int i = 0; i < tiles_.size(); ++i)
    if (tiles_[i]) kept.insert(tileKey(entries_[i]), tiles_[i]);
  entries_ = std::move(entries);
  tiles_ = QList<MediaTimelineMedia*>(entries_.size(), nullptr);
  for (int i = 0; i < entries_.size(); ++i) {
    if (auto* tile = kept.take(tileKey(entries_[i]))) {
      tile->setEntry(entries_[i]);
      tiles_[i] = tile;
    }
  }
  for (auto* gone : std::as_const(kept)) {
    gone->hide();
    gone->deleteLater();
  }
  // -1 is no possible widget width, so the next rects() call computes the layout again. It has to
  // come before place(), which would otherwise use the rectangles of the old entries.
  rectsWidth_ = -1;
  updateGeometry();
  for (int i = 0; i < tiles_.size(); ++i)
    if (tiles_[i]) place(i);
  updateTiles();
}

void MediaTimelineMediaList::setColumns(int columns) {
  // At least one column is kept, as in the constructor, so a zero or negative value falls back to
  // one and equals the present setting if that is one already.
  columns = std::max(columns, 1);
  if (columns == columns_) return;
  columns_ = columns;
  rectsWidth_ = -1;
  updateGeometry();
  for (int i = 0; i < tiles_.size(); ++i)
    if (tiles_[i]) place(i);
  updateTiles();
}

void MediaTimelineMediaList::setViewport(QWidget* viewport) {
  // The old viewport's filter and scroll connection go first, so a grid moved to another scroll
  // view no longer reacts to the former one. On the first call there is neither, and disconnecting
  // the empty connection has no effect.
  if (viewport_) viewport_->removeEventFilter(this);
  disconnect(scrolled_);
  viewport_ = viewport;
  if (viewport) {
    viewport->installEventFilter(this);
    // A viewport's parent is its scroll area, which owns the scroll bar. With another kind of
    // parent only resizes of the viewport update the tiles.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(viewport->parentWidget()))
      scrolled_ = connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                          &MediaTimelineMediaList::updateTiles);
  }
  updateTiles();
}

bool MediaTimelineMediaList::eventFilter(QObject* watched, QEvent* e) {
  // A taller viewport shows more of the grid.
  if (watched == viewport_ && e->type() == QEvent::Resize) updateTiles();
  return QWidget::eventFilter(watched, e);
}

QList<QRectF> MediaTimelineMediaList::layoutFor(int width) const {
  QList<double> ratios;
  ratios.reserve(entries_.size());
  for (const auto& entry : entries_) ratios.append(entry.media.aspectRatioDouble());
  // Leaves the cache alone: the layout may ask for heights at widths the grid does not have, and
  // storing those would throw out the rectangles in use.
  return staggeredLayout(ratios, columns_, width, spacing_);
}

const QList<QRectF>& MediaTimelineMediaList::rects() const {
  // One layout is kept for the present width. A resize is noticed by the changed width; changes of
  // entries or columns must set rectsWidth_ to -1 themselves.
  if (rectsWidth_ != width()) {
    rects_ = layoutFor(width());
    rectsWidth_ = width();
  }
  return rects_;
}

int MediaTimelineMediaList::heightForWidth(int width) const {
  double bottom = 0;
  // The columns end at different heights, so the lowest bottom edge counts, not the last entry's.
  // Bottoms of 640.2 and 812.3 give 813; no entries give 0.
  for (const auto& r : layoutFor(width)) bottom = std::max(bottom, r.bottom());
  return static_cast<int>(std::ceil(bottom));
}

QSize MediaTimelineMediaList::sizeHint() const { return {400, heightForWidth(400)}; }

void MediaTimelineMediaList::resizeEvent(QResizeEvent*) {
  for (int i = 0; i < tiles_.size(); ++i)
    if (tiles_[i]) place(i);
  updateTiles();
}

void MediaTimelineMediaList::place(int index) {
  const auto& r = rects();
  // The tile at `index` must exist, so callers check for null first. Rounding outwards to whole
  // pixels matches what updateTiles() uses for new tiles.
  if (index < r.size()) tiles_[index]->setGeometry(r[index].toAlignedRect());
}

void MediaTimelineMediaList::updateTiles() {
  // Before the first layout there may be no width to lay out for; the resize that brings one calls
  // this again.
  if (width() <= 0) return;
  // Near: within a screen above or below what shows; far: beyond three.
  QRect near = rect();
  QRect keep = rect();
  if (viewport_) {
    if (!viewport_->isAncestorOf(this)) return;  // not placed yet
    const QRect shown(mapFrom(viewport_, QPoint(0, 0)), viewport_->size());
    // With a 600 high viewport scrolled to 2000, tiles touching about 1400 to 3200 are built and
    // those outside 200 to 4400 are dropped. The band between the two leaves tiles as they are, so
    // scrolling back and forth over an edge does not build and delete the same tile each time.
    near = shown.adjusted(0, -shown.height(), 0, shown.height());
    keep = shown.adjusted(0, -3 * shown.height(), 0, 3 * shown.height());
  }
  const auto& r = rects();
  for (int i = 0; i < entries_.size() && i < r.size(); ++i) {
    const QRect at = r[i].toAlignedRect();
    if (!tiles_[i] && at.intersects(near)) {
      // A kept tile may move in the list: its index is looked up on the tap.
      tiles_[i] = new MediaTimelineMedia(
          container_, entries_[i],
          [this, key = tileKey(entries_[i])] {
            for (int at = 0; at < entries_.size(); ++at)
              if (tileKey(entries_[at]) == key) {
                if (onTap_) onTap_(at);
                return;
              }
          },
          this);
      ++built_;
      tiles_[i]->setGeometry(at);
      tiles_[i]->show();
    } else if (tiles_[i] && !at.intersects(keep)) {
      // Hidden at once but deleted later from the event loop. The slot must become null here, both
      // because the pointer is about to die and because null is what lets the tile be built again
      // when it comes near.
      tiles_[i]->hide();
      tiles_[i]->deleteLater();
      tiles_[i] = nullptr;
    }
  }
}

QList<MediaTimelineMedia*> MediaTimelineMediaList::tiles() const {
  QList<MediaTimelineMedia*> out;
  for (auto* tile : tiles_)
    if (tile) out.append(tile);
  return out;
}

MediaTimelineMedia* MediaTimelineMediaList::tileAt(int index) const {
  // An index outside the list gives null too, not just an entry whose tile is not built.
  return tiles_.value(index, nullptr);
}

// --- the view --------------------------------------------------------------------------

MediaTimeline::MediaTimeline(platform::state::ProviderContainer& container,
                             std::shared_ptr<TimelineNotifier> notifier,
                             platform::state::ProviderSubscription keepAlive,
                             MediaTimelineOptions options, QWidget* parent)
    : QWidget(parent),
      container_(container),
      notifier_(std::move(notifier)),
      keepAlive_(std::move(keepAlive)),
      options_(std::move(options)) {
  setObjectName(QStringLiteral("MediaTimeline"));
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("media_timeline"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  scroll_->setWidget(content);
  qel::watchScrollArea(scroll_);

  // Built once: the leading parts, the top actions, the grid, the status
  // under it and the trailing parts; a change updates them in place.
  if (options_.leadingItems)
    for (auto* w : options_.leadingItems()) column_->addWidget(w);
  // The row and the status are replaced over time; fixed boxes in the column hold their places
  // between the other parts.
  topActionsBox_ = new QWidget;
  topActionsLayout_ = new QVBoxLayout(topActionsBox_);
  topActionsLayout_->setContentsMargins(0, 0, 0, 0);
  column_->addWidget(topActionsBox_);
  gridBox_ = new QWidget;
  auto* box = new QVBoxLayout(gridBox_);
  const int base = static_cast<int>(qel::spacingOf(this).base);
  box->setContentsMargins(base, base, base, base);
  tiled_ = container_.read(layoutPreferencesProvider).mediaTiled;
  grid_ = new MediaTimelineMediaList(container_, tiled_ ? 2 : 1,
                                     [this](int index) { openGallery(index); });
  // The grid is not yet inside the viewport here, so this first updateTiles() stops at its
  // ancestor check.
  grid_->setViewport(scroll_->viewport());
  box->addWidget(grid_);
  column_->addWidget(gridBox_);
  auto* statusBox = new QWidget;
  statusLayout_ = new QVBoxLayout(statusBox);
  statusLayout_->setContentsMargins(0, 0, 0, 0);
  column_->addWidget(statusBox);
  if (options_.trailingItems)
    for (auto* w : options_.trailingItems()) column_->addWidget(w);
  // Takes up spare height, so short content stays at the top.
  column_->addStretch(1);

  // The callback looks up loadMore_ when it runs, since the field is not yet assigned while the
  // handler is being constructed.
  loadMore_ = new qel::LoadMoreHandler(
      scroll_, scroll_, [this] { return loadOlderOrRecheck(notifier_, loadMore_); }, false);
  auto* toTop = new qel::ScrollToTop(loadMore_, nullptr, options_.scrollToTopOffset, scroll_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(toTop);

  layoutSubscription_ =
      container_.listen(layoutPreferencesProvider, [this](const LayoutPreferences& p) {
        // Other layout settings arrive through the same provider; only a change of this one
        // rebuilds. The buttons follow the grid because the toggle's icon and action depend on
        // tiled_.
        if (p.mediaTiled == tiled_) return;
        tiled_ = p.mediaTiled;
        grid_->setColumns(tiled_ ? 2 : 1);
        rebuildTopActions();
      });
  listenerId_ = notifier_->addListener([this](const TimelineState&) { onState(); });
  // Fills the view from the state the notifier already has. It must stay last, as it uses the
  // grid, the boxes and loadMore_.
  onState();
}

MediaTimeline::~MediaTimeline() {
  // The listener captures this view, and the shared notifier may outlive it.
  if (listenerId_ >= 0) notifier_->removeListener(listenerId_);
}

MediaTimelineMediaList* MediaTimeline::grid() const { return entries_.isEmpty() ? nullptr : grid_; }

QWidget* MediaTimeline::topActions() const { return entries_.isEmpty() ? nullptr : topActions_; }

void MediaTimeline::onState() {
  const TimelineState& state = notifier_->state();
  // Tweets come first because showStatus() looks at entries_, which this call may change.
  setTweets(state.tweets());
  showStatus();
  loadMore_->setListen(state.canLoadMore());
}

// The entries come from their provider, which keeps them for the same
// tweets and computes them again when the media settings change.
void MediaTimeline::setTweets(const QList<LegacyTweetData>& tweets) {
  // The flag tells "nothing received yet" from "an empty list received". Without it a first empty
  // list would equal the initial shownTweets_ and no subscription would be made.
  if (tweetsSeen_ && tweets == shownTweets_) return;
  tweetsSeen_ = true;
  shownTweets_ = tweets;
  entriesSubscription_ = container_.listen(
      *mediaTimelineProvider(tweets),
      [this](const QList<MediaTimelineEntry>& entries) { applyEntries(entries); }, true);
}

void MediaTimeline::applyEntries(const QList<MediaTimelineEntry>& entries) {
  const bool wasEmpty = entries_.isEmpty();
  entries_ = entries;
  grid_->setEntries(entries);
  gridBox_->setVisible(!entries_.isEmpty());
  // The row depends on whether there are entries, not on which, so it survives updates that merely
  // add or remove some. The status is checked again after it for the same reason.
  if (wasEmpty != entries_.isEmpty() || !topActions_) rebuildTopActions();
  showStatus();
}

void MediaTimeline::rebuildTopActions() {
  if (topActions_) {
    topActions_->hide();
    // The toggle can lead here through the layout setting while its own click is still being
    // handled, so the row must not be deleted on the spot.
    topActions_->deleteLater();
    topActions_ = nullptr;
  }
  if (entries_.isEmpty()) return;
  auto* refresh = cardIconButton(QStringLiteral("refresh"),
                                 [this] { notifier_->load({.clearPrevious = true}); });
  auto& container = container_;
  // The button writes the opposite of the value it was built with, so it has to be rebuilt after
  // each change. The view itself changes when the setting comes back through layoutSubscription_.
  const bool tiled = tiled_;
  auto* toggle = cardIconButton(
      tiled ? QStringLiteral("grid_view") : QStringLiteral("splitscreen"), [&container, tiled] {
        container.read(layoutPreferencesProvider.notifier())->setMediaTiled(!tiled);
      });
  toggle->setObjectName(QStringLiteral("layout"));
  topActions_ = topActionsRow({refresh, nullptr, toggle});
  topActionsLayout_->addWidget(topActions_);
}

void MediaTimeline::showStatus() {
  using Kind = TimelineState::Kind;
  // The same state can need a different status depending on the entries. Tweets without media in
  // `data` give 2, "no media"; `loadingMore` gives 3 under a filled grid but 1 when there is none.
  // `initial` and `error` leave 0.
  const Kind kind = notifier_->state().kind();
  const bool empty = entries_.isEmpty();
  // 0 nothing, 1 loading, 2 no media, 3 loading more under the grid.
  int key = 0;
  switch (kind) {
    case Kind::loading:
      key = 1;
      break;
    case Kind::data:
      key = empty ? 2 : 0;
      break;
    case Kind::loadingMore:
      key = empty ? 1 : 3;
      break;
    case Kind::noData:
      key = 2;
      break;
    case Kind::initial:
    case Kind::error:
      break;
  }
  // An unchanged key keeps the widget, so a running indicator is not replaced on each state
  // change. statusKey_ starts at -1, which no case yields, so the first call passes.
  if (key == statusKey_) return;
  statusKey_ = key;
  if (status_) {
    status_->hide();
    status_->deleteLater();
    status_ = nullptr;
  }
  switch (key) {
    case 1:
      status_ = new qel::SliverFillLoadingIndicator;
      break;
    case 2:
      status_ = noMedia();
      break;
    case 3:
      status_ = new qel::SliverLoadingIndicator;
      break;
    default:
      return;
  }
  statusLayout_->addWidget(status_);
}

void MediaTimeline::openGallery(int index) {
  if (options_.onOpenGallery) {
    options_.onOpenGallery(entries_, index);
    return;
  }
  auto* navigator = qel::Navigator::of(this);
  if (!navigator) return;
  auto& container = container_;
  // A copy, so `index` still means the tapped medium if the timeline changes while the gallery is
  // open. The route captures this copy and the container, not the view.
  const QList<MediaTimelineEntry> entries = entries_;
  navigator->push(new HeroDialogRoute([&container, entries, index](qel::Navigator*) -> QWidget* {
    return buildMediaTimelineGallery(container, entries, index);
  }));
}

namespace {

MediaTimelineOptions homeMediaOptions(platform::state::ProviderContainer& container,
                                      std::optional<double> scrollToTopOffset) {
  MediaTimelineOptions o;
  o.scrollToTopOffset = scrollToTopOffset;
  // Read once, so the padding at both ends is made for the same bar position.
  const bool bottomAppBar = container.read(generalPreferencesProvider).bottomAppBar;
  o.leadingItems = [bottomAppBar] {
    return QList<QWidget*>{new HomeTopSliverPadding(bottomAppBar)};
  };
  o.trailingItems = [bottomAppBar] {
    return QList<QWidget*>{new HomeBottomSliverPadding(bottomAppBar)};
  };
  return o;
}

}  // namespace

HomeMediaTimeline::HomeMediaTimeline(platform::state::ProviderContainer& container,
                                     std::optional<double> scrollToTopOffset, QWidget* parent)
    : MediaTimeline(container, container.read(homeTimelineProvider.notifier()),
                    container.listen(homeTimelineProvider, [](const auto&) {}),
                    homeMediaOptions(container, scrollToTopOffset), parent) {
  setObjectName(QStringLiteral("HomeMediaTimeline"));
  auto notifier = container.read(homeTimelineProvider.notifier());
  // The base class is already listening when the load starts, so its states reach the view. The
  // timer holds the notifier itself and is dropped if the view is deleted first.
  QTimer::singleShot(0, this, [notifier] { notifier->loadInitial(); });
}

}  // namespace plovix
