/*
 * Lays out a tweet's media block inside a card. The view for the media type sits under the
 * sensitive cover, and both sit in a rounded clip. heightForWidth() and relayout() share one
 * calculation of the box, so the height asked for matches the height drawn. Taps come back from
 * the view through callbacks to open() and longPress(). Preference changes arrive through
 * container subscriptions, which update the cover and the crop in place.
 */
#include "plovix/components/tweet/widgets/media/tweet_card_media.h"

#include "platform/logging/logger.h"
#include "platform/state/container.h"
#include "plovix/components/tweet/widgets/media/media_gallery.h"
#include "plovix/components/tweet/widgets/media/media_glyphs.h"
#include "plovix/components/tweet/widgets/media/media_image.h"
#include "plovix/components/tweet/widgets/media/tweet_video_views.h"
#include "plovix/core/preferences/media_preferences.h"
#include "plovix/core/services/hero_dialog_route.h"
#include "qel/animations/animations.h"
#include "qel/animations/hero.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/velko_image.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

namespace plovix {

namespace {
const platform::Logger& logger() { return platform::Logger::get(QStringLiteral("TweetCardMedia")); }
}  // namespace

// Joins the parts without separators: tweet hash 12, media hash 34, key "p" and index 0 give
// "1234p0".
QString mediaHeroTag(const MediaData& media, const LegacyTweetData& tweet, std::optional<int> index,
                     const QString& pageKey) {
  QString tag = QString::number(tweet.hash()) + QString::number(media.hash()) + pageKey;
  if (index) tag += QString::number(*index);
  return tag;
}

QString cardHeroTag(const MediaData& media, const LegacyTweetData& tweet,
                    std::optional<int> cardIndex) {
  return QStringLiteral("tweet") + mediaHeroTag(media, tweet, cardIndex);
}

// The four values run top left, top right, bottom left, bottom right, and follow the grid of
// cells(). Of three pictures the first fills the left half, so it takes both left corners; the
// others take one right corner each.
qel::BorderRadius borderRadiusForImage(double r, int index, int count) {
  switch (count) {
    case 1:
      return qel::BorderRadius::circular(r);
    case 2:
      return index == 0 ? qel::BorderRadius{r, 0, r, 0} : qel::BorderRadius{0, r, 0, r};
    case 3:
      if (index == 0) return {r, 0, r, 0};
      return index == 1 ? qel::BorderRadius{0, r, 0, 0} : qel::BorderRadius{0, 0, 0, r};
    case 4:
      if (index == 0) return {r, 0, 0, 0};
      if (index == 1) return {0, r, 0, 0};
      return index == 2 ? qel::BorderRadius{0, 0, r, 0} : qel::BorderRadius{0, 0, 0, r};
    default:
      return {};
  }
}

// Among images, only a single uncropped one keeps its own ratio; the others get 16:9. A GIF or
// video uses its own ratio whatever cropImage says.
std::optional<double> preferredMediaRatio(const LegacyTweetData& tweet, bool cropImage) {
  const auto type = tweet.mediaType();
  if (!type || tweet.media().isEmpty()) return std::nullopt;
  if (*type == MediaType::image) {
    if (!tweet.hasSingleImage() || cropImage) return kWideRatio;
  }
  return tweet.media().first().aspectRatioDouble();
}

// Compares the medium's ratio with b, the ratio of the space. At width 480 and bound 640, b is
// 0.75: a square picture is wider than that and gets 480 by 480, while one of ratio 0.5 gets 480
// by 640 instead of growing to 960.
QSizeF constrainedMediaSize(double ratio, double width, double maxHeight) {
  // A ratio no box can have (the data never holds one) lays out at 16:9.
  if (!(ratio > 0) || std::isinf(ratio)) ratio = kWideRatio;
  if (!(width > 0)) return {0, 0};
  const double b = maxHeight > 0 && std::isfinite(maxHeight) ? width / maxHeight : INFINITY;
  const double chosen = ratio > b ? ratio : std::min(b, kWideRatio);
  logger().fine(QStringLiteral("AspectRatio: %1").arg(ratio));
  logger().fine(QStringLiteral("constraints.biggest.aspectRatio:  %1").arg(b));
  // The box keeps its ratio inside the bound: a low bound narrows it.
  const double height = std::min(width / chosen, maxHeight > 0 ? maxHeight : width / chosen);
  // At width 480 and bound 200, b is 2.4 and a ratio of 1.5 falls back to 16:9. The height stops
  // at 200 instead of 270, so the width shrinks to about 356.
  return {std::min(width, height * chosen), height};
}

// --- TweetImagesLayout -----------------------------------------------------------------

TweetImagesLayout::TweetImagesLayout(QList<QWidget*> children, std::function<void(int)> onTap,
                                     std::function<void(int)> onLongPress, QWidget* parent)
    : QWidget(parent),
      children_(std::move(children)),
      onTap_(std::move(onTap)),
      onLongPress_(std::move(onLongPress)) {
  // The children let the mouse through, so presses and releases land on this widget, which finds
  // the picture by position.
  for (auto* c : children_) {
    c->setParent(this);
    c->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // cells() has no grid for more than four, so the children stay hidden and indexAt() answers -1.
  if (children_.size() > 4)
    for (auto* c : children_) c->hide();
}

// An odd pixel goes to the right or bottom cell, so the cells and the gap fill the box exactly. A
// width of 481 gives a left cell of 239, the gap, and a right cell of 240 starting at 241.
QList<QRect> TweetImagesLayout::cells(int count, QSize size) {
  const int w = size.width(), h = size.height();
  const int left = (w - kImageGap) / 2;
  const int rightX = left + kImageGap;
  const int right = w - rightX;
  const int top = (h - kImageGap) / 2;
  const int bottomY = top + kImageGap;
  const int bottom = h - bottomY;
  switch (count) {
    case 1:
      return {QRect(0, 0, w, h)};
    case 2:
      return {QRect(0, 0, left, h), QRect(rightX, 0, right, h)};
    case 3:
      return {QRect(0, 0, left, h), QRect(rightX, 0, right, top),
              QRect(rightX, bottomY, right, bottom)};
    case 4:
      return {QRect(0, 0, left, top), QRect(rightX, 0, right, top), QRect(0, bottomY, left, bottom),
              QRect(rightX, bottomY, right, bottom)};
    default:
      return {};
  }
}

// Uses the same cells() as resizeEvent(), so a hit agrees with the layout. Gaps and points outside
// give -1.
int TweetImagesLayout::indexAt(QPoint p) const {
  const auto rects = cells(static_cast<int>(children_.size()), size());
  for (int i = 0; i < rects.size(); ++i)
    if (rects[i].contains(p)) return i;
  return -1;
}

void TweetImagesLayout::resizeEvent(QResizeEvent*) {
  const auto rects = cells(static_cast<int>(children_.size()), size());
  for (int i = 0; i < rects.size(); ++i) children_[i]->setGeometry(rects[i]);
}

// Taps anywhere here, gaps included, stop here and never reach the card.
void TweetImagesLayout::mousePressEvent(QMouseEvent* e) { e->accept(); }

// The cell under the release counts, not the one under the press: a drag from one picture to
// another reports the second, and a release outside reports nothing.
void TweetImagesLayout::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() != Qt::LeftButton) return;
  const int i = indexAt(e->position().toPoint());
  if (i >= 0 && onTap_) onTap_(i);
}

// A right click on a picture opens its own menu ("Copy Image" and the
// rest); a cell without one gets the long press's sheet.
void TweetImagesLayout::contextMenuEvent(QContextMenuEvent* e) {
  e->accept();
  const int i = indexAt(e->pos());
  if (i < 0) return;
  QWidget* cell = children_[i];
  auto* image = qobject_cast<qel::VelkoImage*>(cell);
  if (!image) image = cell->findChild<qel::VelkoImage*>();
  if (QMenu* menu = image ? image->createContextMenu() : nullptr) {
    menu->popup(e->globalPos());
    return;
  }
  if (onLongPress_) onLongPress_(i);
}

// --- SensitiveMediaOverlay ---------------------------------------------------------------

namespace {
// The tint laid over sensitive media. It accepts press and release, so neither reaches the media
// or the card below.
class SensitiveCover : public QWidget {
 public:
  SensitiveCover(std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const auto& scheme = qel::themeOf(this).colorScheme;
    QColor primary = qel::toQColor(scheme.primary);
    primary.setAlphaF(0.96f);
    p.fillRect(rect(), primary);
    const QRectF icon(QRectF(rect()).center() - QPointF(24, 24), QSizeF(48, 48));
    paintGlyph(p, MediaGlyph::eyeSlash, icon, qel::toQColor(scheme.onPrimary));
  }
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    if (e->button() == Qt::LeftButton && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};
}  // namespace

SensitiveMediaOverlay::SensitiveMediaOverlay(platform::state::ProviderContainer& container,
                                             bool possiblySensitive, QWidget* child,
                                             QWidget* parent)
    : QWidget(parent), child_(child), possiblySensitive_(possiblySensitive) {
  child_->setParent(this);
  subscription_ = std::make_unique<platform::state::ProviderSubscription>(container.listen(
      mediaPreferencesProvider,
      [this](const MediaPreferences& prefs) {
        hideSetting_ = prefs.hidePossiblySensitive;
        apply();
      },
      true));
}

// Defined here because the header only forward-declares ProviderSubscription, and unique_ptr needs
// the full type to delete it. As a member it goes before the QWidget base deletes the children, so
// no callback finds them gone.
SensitiveMediaOverlay::~SensitiveMediaOverlay() = default;

// coverFlag_ is not set back to true, so once the cover is tapped away, switching the setting off
// and on does not bring it back.
bool SensitiveMediaOverlay::coverShown() const {
  return hideSetting_ && possiblySensitive_ && coverFlag_;
}

QWidget* SensitiveMediaOverlay::cover() const { return layer_ ? layer_->child() : nullptr; }

// Brings the layer in line with coverShown() after a preference change or a tap. When they already
// agree it returns early, so an unrelated preference change builds no second cover.
void SensitiveMediaOverlay::apply() {
  const bool shown = coverShown();
  if (layer_ && shown == (layer_->child() != nullptr)) return;
  QWidget* cover = nullptr;
  if (shown) {
    cover = new SensitiveCover(
        [this] {
          // Gone for the life of this view.
          coverFlag_ = false;
          apply();
        },
        nullptr);
  }
  if (!layer_) {
    if (!cover) return;  // most media is never covered: no layer for it
    // The first cover is there at once; later changes fade.
    layer_ = new qel::QelAnimatedSwitcher(cover, -1, this);
    layer_->setGeometry(rect());
    layer_->show();
  } else {
    layer_->setChild(cover);
  }
  // Empty, the layer lets the pointer through to the media.
  layer_->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
  layer_->raise();
}

void SensitiveMediaOverlay::resizeEvent(QResizeEvent*) {
  child_->setGeometry(rect());
  if (layer_) layer_->setGeometry(rect());
}

// --- TweetCardMedia ----------------------------------------------------------------------

TweetCardMedia::TweetCardMedia(platform::state::ProviderContainer& container, LegacyTweetData tweet,
                               TweetDelegates delegates, std::optional<int> cardIndex,
                               QWidget* parent)
    : QWidget(parent),
      container_(container),
      tweet_(std::move(tweet)),
      delegates_(std::move(delegates)),
      cardIndex_(cardIndex) {
  const auto type = tweet_.mediaType();
  // Without media inner_ stays null, which is what isEmpty(), hasHeightForWidth(), mediaRect() and
  // relayout() test for.
  if (!type || tweet_.media().isEmpty()) return;
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  if (*type == MediaType::image) {
    view_ = new TweetImages(
        tweet_, delegates_, [this](int i) { open(i); }, [this](int i) { longPress(i); });
  } else {
    auto onTap = [this] { open(0); };
    auto onLongPress = [this] { longPress(0); };
    if (*type == MediaType::gif)
      view_ = new TweetGif(container_, tweet_, false, onTap, onLongPress);
    else
      view_ = new TweetVideo(container_, tweet_, onTap, onLongPress);
  }
  // The card's media flies into the gallery and back.
  const double radius = qel::shapeOf(this).radius();
  const auto media = tweet_.media();
  if (*type == MediaType::image) {
    // Children come in the order they were parented, which is the order of the media, so cells[i]
    // shows media[i]. Widgets nested inside a picture would shift the indices.
    const auto cells = view_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < cells.size() && i < media.size(); ++i)
      qel::setHeroTag(cells[i], cardHeroTag(media[i], tweet_, cardIndex_),
                      borderRadiusForImage(radius, i, static_cast<int>(media.size())));
  } else {
    qel::setHeroTag(view_, cardHeroTag(media.first(), tweet_, cardIndex_),
                    qel::BorderRadius::circular(radius), false);
  }
  // From outside in: this widget, the clip, the overlay, the view. With the clip outermost, the
  // cover gets the rounded corners too.
  inner_ = new QWidget(this);
  sensitive_ = new SensitiveMediaOverlay(container_, tweet_.possiblySensitive(), view_, inner_);
  // Must follow the two lines above, because the callback calls relayout(), which needs inner_ and
  // sensitive_.
  prefsSubscription_ = std::make_unique<platform::state::ProviderSubscription>(container_.listen(
      mediaPreferencesProvider,
      [this](const MediaPreferences& prefs) {
        if (prefs.cropImage == cropImage_) return;
        cropImage_ = prefs.cropImage;
        updateGeometry();
        relayout();
      },
      true));
}

TweetCardMedia::~TweetCardMedia() = default;

void TweetCardMedia::setScreenHeight(double height) {
  screenHeight_ = height;
  updateGeometry();
  relayout();
}

// A height given to setScreenHeight() wins over the real screen. A screen 1080 high bounds the
// media at 864; with no screen at all, the fallback of 800 gives 640.
double TweetCardMedia::maxHeight() const {
  double screen = screenHeight_.value_or(0);
  if (!screenHeight_) {
    const auto* s = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    screen = s ? s->size().height() : 800;
  }
  return 0.8 * screen;
}

int TweetCardMedia::heightForWidth(int width) const {
  const auto r = preferredMediaRatio(tweet_, cropImage_);
  if (!r) return 0;
  return static_cast<int>(std::round(constrainedMediaSize(*r, width, maxHeight()).height()));
}

QSize TweetCardMedia::sizeHint() const {
  const int w = width() > 0 ? width() : 480;
  return {w, heightForWidth(w)};
}

QRectF TweetCardMedia::mediaRect() const { return inner_ ? QRectF(inner_->geometry()) : QRectF(); }

void TweetCardMedia::resizeEvent(QResizeEvent*) { relayout(); }

// Puts the clip at the left edge; it is narrower than the widget when the height bound has shrunk
// the box.
void TweetCardMedia::relayout() {
  if (!inner_) return;
  const auto ratio = preferredMediaRatio(tweet_, cropImage_);
  const QSizeF box = constrainedMediaSize(ratio.value_or(kWideRatio), width(), maxHeight());
  const int w = static_cast<int>(std::round(box.width()));
  const int h = std::min(height(), static_cast<int>(std::round(box.height())));
  inner_->setGeometry(0, 0, w, h);
  sensitive_->setGeometry(inner_->rect());
  // A hard-edged clip with the theme's corners.
  const double r = qel::shapeOf(this).radius();
  QPainterPath path;
  path.addRoundedRect(QRectF(inner_->rect()), r, r);
  // The mask limits the mouse as well as the painting: clicks in the cut-off corners miss the
  // media.
  inner_->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

namespace {
// A free function, because it runs while the base class arguments are built, before the object
// exists. One view per item, in media order, keeps tap indices valid for tweet.media().
QList<QWidget*> imageViews(const LegacyTweetData& tweet, const TweetDelegates& delegates) {
  QList<QWidget*> images;
  for (const auto& m : tweet.media())
    images.append(tweetMediaImage(m, delegates, m.appropriateUrl()));
  return images;
}
}  // namespace

TweetImages::TweetImages(const LegacyTweetData& tweet, const TweetDelegates& delegates,
                         std::function<void(int)> onTap, std::function<void(int)> onLongPress,
                         QWidget* parent)
    : TweetImagesLayout(imageViews(tweet, delegates), std::move(onTap), std::move(onLongPress),
                        parent) {}

void TweetCardMedia::open(int index) {
  if (openGallery_) {
    openGallery_(this, tweet_, index);
    return;
  }
  auto* navigator = qel::Navigator::of(this);
  if (!navigator) return;
  // The route's builder may run after this card is gone, so it captures copies and not the card
  // itself. The container is held by reference and has to outlive the route.
  auto& container = container_;
  auto tweet = tweet_;
  auto delegates = delegates_;
  auto cardIndex = cardIndex_;
  navigator->push(
      new HeroDialogRoute([&container, tweet, delegates, index, cardIndex](qel::Navigator*) {
        return buildMediaGalleryFor(container, tweet, delegates, index, cardIndex);
      }));
}

void TweetCardMedia::longPress(int index) {
  if (index < 0 || index >= tweet_.media().size()) return;
  showMediaActionsBottomSheet(this, delegates_, tweet_.media()[index]);
}

}  // namespace plovix
