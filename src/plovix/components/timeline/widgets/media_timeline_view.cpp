#include "plovix/components/timeline/widgets/media_timeline_view.h"

#include "plovix/components/home/widgets/home_app_bar.h"
#include "plovix/components/settings/model/general_preferences.h"
#include "plovix/components/settings/model/media_preferences.h"
#include "plovix/components/timeline/provider/home_timeline_provider.h"
#include "plovix/components/timeline/widgets/timeline_view.h"
#include "plovix/components/timeline/widgets/top_actions.h"
#include "plovix/core/services/hero_dialog_route.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/photo_gallery.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/velko_image.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace plovix {

namespace {

QString pictureUrlOf(const MediaData& media) {
  if (const auto* video = media.video()) return video->thumbnail().medium();
  return media.appropriateUrl();
}

QWidget* noMedia() {
  return new qel::SliverFillInfoMessage(
      new qel::ThemedText(QStringLiteral("no media"), qel::TextRole::titleLarge), std::nullopt);
}

// Every tile's picture, full screen and swipeable, from the tapped one.
void openMediaGallery(QWidget* from, const QList<MediaTimelineEntry>& entries, int index) {
  auto* navigator = qel::Navigator::of(from);
  if (!navigator) return;
  navigator->push(new HeroDialogRoute([entries, index](qel::Navigator*) -> QWidget* {
    return new qel::VelkoPhotoGallery(
        [entries](QWidget*, int i) -> QWidget* {
          const MediaData& media = entries[i].media;
          qel::VelkoImage::Options o;
          o.imageUrl = pictureUrlOf(media);
          if (!media.video()) o.fullImageUrl = media.bestUrl();
          return new qel::VelkoImage(o);
        },
        static_cast<int>(entries.size()), index, true);
  }));
}

}  // namespace

// --- one tile ------------------------------------------------------------------------

MediaTimelineMedia::MediaTimelineMedia(MediaTimelineEntry entry, std::function<void()> onTap,
                                       QWidget* parent)
    : QWidget(parent), entry_(std::move(entry)), onTap_(std::move(onTap)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  qel::VelkoImage::Options o;
  o.imageUrl = pictureUrlOf(entry_.media);
  auto* image = new qel::VelkoImage(o);
  image->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(image);
  setCursor(Qt::PointingHandCursor);
}

double MediaTimelineMedia::aspectRatio() const {
  return tileAspectRatio(entry_.media.aspectRatioDouble());
}

void MediaTimelineMedia::paintEvent(QPaintEvent*) {
  if (!entry_.media.video()) return;
  // The play mark over a GIF or video thumbnail.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double r = std::min(width(), height()) / 8.0 + 8;
  const QPointF c = QRectF(rect()).center();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 140));
  p.drawEllipse(c, r, r);
  QPainterPath play;
  play.moveTo(c.x() - r * 0.35, c.y() - r * 0.5);
  play.lineTo(c.x() + r * 0.55, c.y());
  play.lineTo(c.x() - r * 0.35, c.y() + r * 0.5);
  play.closeSubpath();
  p.setBrush(Qt::white);
  p.drawPath(play);
}

void MediaTimelineMedia::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

// --- the grid --------------------------------------------------------------------------

MediaTimelineMediaList::MediaTimelineMediaList(QList<MediaTimelineEntry> entries, int columns,
                                               std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent), columns_(std::max(columns, 1)), spacing_(qel::spacingOf(this).small) {
  for (int i = 0; i < entries.size(); ++i) {
    auto* tile = new MediaTimelineMedia(
        entries[i],
        [onTap, i] {
          if (onTap) onTap(i);
        },
        this);
    tile->setObjectName(QStringLiteral("media_tile"));
    tiles_.append(tile);
  }
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

QList<QRectF> MediaTimelineMediaList::layoutFor(int width) const {
  QList<double> ratios;
  for (auto* tile : tiles_) ratios.append(tile->aspectRatio());
  return staggeredLayout(ratios, columns_, width, spacing_);
}

int MediaTimelineMediaList::heightForWidth(int width) const {
  double bottom = 0;
  for (const auto& r : layoutFor(width)) bottom = std::max(bottom, r.bottom());
  return static_cast<int>(std::ceil(bottom));
}

QSize MediaTimelineMediaList::sizeHint() const { return {400, heightForWidth(400)}; }

void MediaTimelineMediaList::resizeEvent(QResizeEvent*) {
  const auto rects = layoutFor(width());
  const double radius = qel::shapeOf(this).radius();
  for (int i = 0; i < tiles_.size(); ++i) {
    const QRect r = rects[i].toAlignedRect();
    tiles_[i]->setGeometry(r);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, r.width(), r.height()), radius, radius);
    tiles_[i]->setMask(QRegion(clip.toFillPolygon().toPolygon()));
  }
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
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("media_timeline"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  content_ = new QWidget;
  column_ = new QVBoxLayout(content_);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  scroll_->setWidget(content_);

  std::weak_ptr<TimelineNotifier> weak = notifier_;
  loadMore_ = new qel::LoadMoreHandler(
      scroll_, scroll_,
      [this, weak] { return loadOlderOrRecheck(weak, loadMore_, container_.clock()); }, false);
  auto* toTop = new qel::ScrollToTop(loadMore_, nullptr, options_.scrollToTopOffset, scroll_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(toTop);

  tiled_ = container_.read(layoutPreferencesProvider).mediaTiled;
  layoutSubscription_ =
      container_.listen(layoutPreferencesProvider, [this](const LayoutPreferences& p) {
        if (p.mediaTiled == tiled_) return;
        tiled_ = p.mediaTiled;
        rebuild();
      });
  listenerId_ = notifier_->addListener([this](const TimelineState&) { rebuild(); });
  rebuild();
}

MediaTimeline::~MediaTimeline() {
  if (listenerId_ >= 0) notifier_->removeListener(listenerId_);
}

void MediaTimeline::rebuild() {
  const TimelineState& state = notifier_->state();
  const auto tweets = state.tweets();
  if (tweets != shownTweets_ || entries_.isEmpty()) {
    shownTweets_ = tweets;
    entries_ = mediaTimelineEntries(tweets);
  }
  const int offset = scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->value() : 0;
  while (auto* item = column_->takeAt(0)) {
    if (auto* w = item->widget()) w->deleteLater();
    delete item;
  }
  grid_ = nullptr;
  topActions_ = nullptr;
  if (options_.leadingItems)
    for (auto* w : options_.leadingItems()) column_->addWidget(w);

  if (!entries_.isEmpty()) {
    std::weak_ptr<TimelineNotifier> weak = notifier_;
    auto* refresh = cardIconButton(QStringLiteral("refresh"), [weak] {
      if (auto n = weak.lock()) n->load({.clearPrevious = true});
    });
    auto& container = container_;
    const bool tiled = tiled_;
    auto* toggle = cardIconButton(
        tiled ? QStringLiteral("grid_view") : QStringLiteral("splitscreen"), [&container, tiled] {
          container.read(layoutPreferencesProvider.notifier())->setMediaTiled(!tiled);
        });
    toggle->setObjectName(QStringLiteral("layout"));
    topActions_ = topActionsRow({refresh, nullptr, toggle});
    column_->addWidget(topActions_);
    auto* padded = new QWidget;
    auto* box = new QVBoxLayout(padded);
    const int base = static_cast<int>(qel::spacingOf(this).base);
    box->setContentsMargins(base, base, base, base);
    grid_ = new MediaTimelineMediaList(entries_, tiled_ ? 2 : 1, [this](int index) {
      if (options_.onOpenGallery) {
        options_.onOpenGallery(entries_, index);
      } else {
        openMediaGallery(this, entries_, index);
      }
    });
    box->addWidget(grid_);
    column_->addWidget(padded);
  }
  switch (state.kind()) {
    case TimelineState::Kind::loading:
      column_->addWidget(new qel::SliverFillLoadingIndicator);
      break;
    case TimelineState::Kind::data:
      if (entries_.isEmpty()) column_->addWidget(noMedia());
      break;
    case TimelineState::Kind::loadingMore:
      column_->addWidget(entries_.isEmpty()
                             ? static_cast<QWidget*>(new qel::SliverFillLoadingIndicator)
                             : new qel::SliverLoadingIndicator);
      break;
    case TimelineState::Kind::noData:
      column_->addWidget(noMedia());
      break;
    case TimelineState::Kind::initial:
    case TimelineState::Kind::error:
      break;
  }
  if (options_.trailingItems)
    for (auto* w : options_.trailingItems()) column_->addWidget(w);
  column_->addStretch(1);
  loadMore_->setListen(state.canLoadMore());
  scroll_->verticalScrollBar()->setValue(offset);
}

MediaTimeline* homeMediaTimeline(platform::state::ProviderContainer& container,
                                 std::optional<double> scrollToTopOffset, QWidget* parent) {
  MediaTimelineOptions o;
  o.scrollToTopOffset = scrollToTopOffset;
  const bool bottomAppBar = container.read(generalPreferencesProvider).bottomAppBar;
  o.leadingItems = [bottomAppBar] {
    return QList<QWidget*>{new HomeTopSliverPadding(bottomAppBar)};
  };
  o.trailingItems = [bottomAppBar] {
    return QList<QWidget*>{new HomeBottomSliverPadding(bottomAppBar)};
  };
  auto* view = MediaTimeline::of(container, homeTimelineProvider, std::move(o), parent);
  std::weak_ptr<HomeTimelineNotifier> weak = container.read(homeTimelineProvider.notifier());
  QTimer::singleShot(0, view, [weak] {
    if (auto n = weak.lock()) n->loadInitial();
  });
  return view;
}

}  // namespace plovix
