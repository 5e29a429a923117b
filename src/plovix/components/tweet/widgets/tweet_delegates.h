#pragma once
// The callbacks a tweet view calls; whoever builds the view decides what
// they do. A missing callback means the action is not offered.

#include "plovix/api/twitter/data/media_data.h"
#include "plovix/api/twitter/data/tweet_data.h"

#include <QByteArray>

#include <functional>
#include <memory>

class QWidget;

namespace plovix {

class TweetNotifier;

// `ref` is the calling view: its provider container and its context.
struct TweetDelegates {
  using RefCallback = std::function<void(QWidget* ref)>;
  using MediaCallback = std::function<void(QWidget* ref, const MediaData& media)>;

  RefCallback onShowTweet, onShowUser, onShowRetweeter;
  RefCallback onFavorite, onUnfavorite, onBookMark, onUnBookMark, onRetweet, onUnretweet;
  RefCallback onTranslate, onShowRetweeters, onComposeQuote, onComposeReply, onDelete;
  std::function<void(QWidget* ref, const QByteArray& image)> onBlockPron;
  RefCallback onOpenTweetExternally, onCopyText, onShareTweet;
  // The last argument is the card content to capture.
  std::function<void(QWidget* ref, const LegacyTweetData& tweet, QWidget* content)>
      onShareTweetToImage;
  MediaCallback onOpenMediaExternally, onDownloadMedia, onShareMedia;
  RefCallback onBlock, onMute, onReport;
};

// The standard callbacks for one tweet and its notifier.
TweetDelegates defaultTweetDelegates(const LegacyTweetData& tweet,
                                     std::shared_ptr<TweetNotifier> notifier);

}  // namespace plovix
