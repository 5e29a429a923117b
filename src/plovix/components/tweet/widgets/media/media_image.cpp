#include "plovix/components/tweet/widgets/media/media_image.h"

#include "qel/widgets/velko_image.h"

namespace plovix {

namespace {
class KitMedia : public qel::MediaData {
 public:
  explicit KitMedia(plovix::MediaData media) : media_(std::move(media)) {}
  QString mediaUrl() const override { return media_.appropriateUrl(); }
  QString bestQualityUrl() const override { return media_.bestUrl(); }

 private:
  plovix::MediaData media_;
};
}  // namespace

QWidget* tweetMediaImage(const MediaData& media, const TweetDelegates& delegates,
                         const QString& url, std::optional<QString> fullUrl) {
  qel::VelkoImage::Options o;
  o.imageUrl = url;
  o.fullImageUrl = std::move(fullUrl);
  o.media = std::make_shared<KitMedia>(media);
  // The kit's callbacks act on this item through the card's delegates.
  auto forward = [media](const TweetDelegates::MediaCallback& cb) {
    return cb ? std::function<void(QWidget*, const qel::MediaPtr&)>(
                    [cb, media](QWidget* w, const qel::MediaPtr&) { cb(w, media); })
              : nullptr;
  };
  qel::TweetDelegates kit;
  kit.onBlockPron = delegates.onBlockPron;
  kit.onOpenMediaExternally = forward(delegates.onOpenMediaExternally);
  kit.onDownloadMedia = forward(delegates.onDownloadMedia);
  kit.onShareMedia = forward(delegates.onShareMedia);
  o.delegates = kit;
  return new qel::VelkoImage(o);
}

}  // namespace plovix
