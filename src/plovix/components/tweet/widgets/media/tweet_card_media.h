#pragma once
// The media block of a tweet card: up to four pictures, one GIF or one
// video, bounded in height, rounded, behind the sensitive cover until it is
// tapped away; a tap opens the fullscreen gallery.

#include "plovix/api/twitter/data/tweet_data.h"
#include "plovix/components/tweet/widgets/tweet_delegates.h"
#include "qel/theme/qel_theme_extensions.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace platform::state {
class ProviderContainer;
class ProviderSubscription;
}  // namespace platform::state

namespace qel {
class QelAnimatedSwitcher;
}

namespace plovix {

inline constexpr double kWideRatio = 16.0 / 9.0;
inline constexpr int kImageGap = 2;

// The hero tag core of one media item: the tweet's and the item's hashes,
// the page key and the index when given.
QString mediaHeroTag(const MediaData& media, const LegacyTweetData& tweet, std::optional<int> index,
                     const QString& pageKey = {});

// The tag a card gives its medium: "tweet" and the core above.
QString cardHeroTag(const MediaData& media, const LegacyTweetData& tweet,
                    std::optional<int> cardIndex);

// The card corners one image of `count` occupies, rounded by `radius`.
qel::BorderRadius borderRadiusForImage(double radius, int index, int count);

// The preferred ratio r of a tweet's media (none without media).
std::optional<double> preferredMediaRatio(const LegacyTweetData& tweet, bool cropImage);
// The block's size at `width` under the bound `maxHeight`: ratio r when it
// is wider than the space allows, else the space's own ratio up to 16:9.
QSizeF constrainedMediaSize(double ratio, double width, double maxHeight);

// One to four children in the card's grid with 2-pixel gaps; a tap or a
// long press reports the child's index; taps in the gaps go nowhere.
class TweetImagesLayout : public QWidget {
  Q_OBJECT
 public:
  TweetImagesLayout(QList<QWidget*> children, std::function<void(int)> onTap,
                    std::function<void(int)> onLongPress, QWidget* parent = nullptr);
  // The rectangles of the children in a box of this size.
  static QList<QRect> cells(int count, QSize size);
  int indexAt(QPoint p) const;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  QList<QWidget*> children_;
  std::function<void(int)> onTap_, onLongPress_;
};

// The pictures of a card: one view per picture (its medium size, with the
// picture's context menu and drag-out), in the card's grid.
class TweetImages final : public TweetImagesLayout {
  Q_OBJECT
 public:
  TweetImages(const LegacyTweetData& tweet, const TweetDelegates& delegates,
              std::function<void(int)> onTap, std::function<void(int)> onLongPress,
              QWidget* parent = nullptr);
};

// Covers its child while the media is possibly sensitive, the setting to
// hide such media is on and the cover has not been tapped away.
class SensitiveMediaOverlay : public QWidget {
  Q_OBJECT
 public:
  SensitiveMediaOverlay(platform::state::ProviderContainer& container, bool possiblySensitive,
                        QWidget* child, QWidget* parent = nullptr);
  ~SensitiveMediaOverlay() override;
  bool coverShown() const;
  // The cover while it is shown (or still fading in), else null.
  QWidget* cover() const;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void apply();

  QWidget* child_;
  // Made when a cover is first shown; holds the cover or nothing.
  qel::QelAnimatedSwitcher* layer_ = nullptr;
  bool possiblySensitive_;
  bool coverFlag_ = true;
  bool hideSetting_ = true;
  std::unique_ptr<platform::state::ProviderSubscription> subscription_;
};

// How a card opens its gallery: for images at an index, for a GIF or video
// around its single item. The default pushes a hero dialog route.
using OpenMediaGallery =
    std::function<void(QWidget* context, const LegacyTweetData& tweet, int index)>;

class TweetCardMedia : public QWidget {
  Q_OBJECT
 public:
  TweetCardMedia(platform::state::ProviderContainer& container, LegacyTweetData tweet,
                 TweetDelegates delegates, std::optional<int> cardIndex = std::nullopt,
                 QWidget* parent = nullptr);
  ~TweetCardMedia() override;

  // The bound of the block: 0.8 of this height (the screen's by default).
  void setScreenHeight(double height);
  void setOpenGallery(OpenMediaGallery open) { openGallery_ = std::move(open); }
  bool isEmpty() const { return !inner_; }
  SensitiveMediaOverlay* sensitive() const { return sensitive_; }
  // The view inside the clip and the cover: images layout or player view.
  QWidget* view() const { return view_; }
  QRectF mediaRect() const;

  bool hasHeightForWidth() const override { return inner_ != nullptr; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  double maxHeight() const;
  void relayout();
  void open(int index);
  void longPress(int index);

  platform::state::ProviderContainer& container_;
  LegacyTweetData tweet_;
  TweetDelegates delegates_;
  std::optional<int> cardIndex_;
  std::optional<double> screenHeight_;
  OpenMediaGallery openGallery_;
  QWidget* inner_ = nullptr;  // the rounded clip
  SensitiveMediaOverlay* sensitive_ = nullptr;
  QWidget* view_ = nullptr;
  std::unique_ptr<platform::state::ProviderSubscription> prefsSubscription_;
  bool cropImage_ = false;
};

}  // namespace plovix
