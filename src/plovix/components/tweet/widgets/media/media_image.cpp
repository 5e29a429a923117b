/*
 * Builds an image view whose menu actions call the card's delegates with this picture's medium
 * filled in.
 */
#include "plovix/components/tweet/widgets/media/media_image.h"

#include "qel/widgets/velko_image.h"

namespace plovix {

QWidget* tweetMediaImage(const MediaData& media, const TweetDelegates& delegates,
                         const QString& url, std::optional<QString> fullUrl) {
  qel::VelkoImage::Options o;
  o.imageUrl = url;
  o.fullImageUrl = std::move(fullUrl);
  // The view's actions act on this item through the card's delegates.
  auto forward = [media](const TweetDelegates::MediaCallback& cb) {
    // The medium and callback are captured by value, so they outlive this call's references. An
    // empty callback becomes an empty function, not a wrapper that would throw when run.
    return cb ? std::function<void(QWidget*)>([cb, media](QWidget* w) { cb(w, media); }) : nullptr;
  };
  qel::ImageActions actions;
  actions.onLoaded = delegates.onBlockPron;
  actions.onOpenExternally = forward(delegates.onOpenMediaExternally);
  actions.onDownload = forward(delegates.onDownloadMedia);
  actions.onShare = forward(delegates.onShareMedia);
  o.actions = actions;
  return new qel::VelkoImage(o);
}

}  // namespace plovix
