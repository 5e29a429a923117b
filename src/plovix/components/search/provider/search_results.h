#pragma once
// What the search pages read of a page of the service's search: the tweets
// (promoted results and items without a tweet left out), the users of a
// people page, and the items of a search timeline; each with the page's
// bottom cursor.

#include "plovix/api/twitter/data/tweet_data.h"
#include "plovix/api/twitter/data/user_data.h"
#include "plovix/components/timeline/model/timeline_state.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace ketrion {
class TweetListApiUtilsResponse;
}

namespace plovix {

struct SearchTweetsPage {
  QList<LegacyTweetData> tweets;
  std::optional<QString> bottomCursor;  // none when the page has none
};
SearchTweetsPage searchTweetsOf(
    const std::shared_ptr<const ketrion::TweetListApiUtilsResponse>& page);

struct SearchUsersPage {
  QList<UserData> users;
  std::optional<QString> bottomCursor;
};
SearchUsersPage searchUsersOf(
    const std::shared_ptr<const ketrion::TweetListApiUtilsResponse>& page);

// The items without promotion data, each without its user list, and both
// cursor values ("" when missing).
TimelinePage searchTimelinePageOf(
    const std::shared_ptr<const ketrion::TweetListApiUtilsResponse>& page);

}  // namespace plovix
