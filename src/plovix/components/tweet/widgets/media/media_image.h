#pragma once
// A tweet picture as the UI kit's image view shows it: with the card's
// context menu (open, download, share, block) and drag-out.

#include "plovix/api/twitter/data/media_data.h"
#include "plovix/components/tweet/widgets/tweet_delegates.h"

#include <optional>

class QWidget;

namespace plovix {

// `fullUrl`: the picture that replaces the first one once it has loaded.
QWidget* tweetMediaImage(const MediaData& media, const TweetDelegates& delegates,
                         const QString& url, std::optional<QString> fullUrl = std::nullopt);

}  // namespace plovix
