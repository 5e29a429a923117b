#include "plovix/components/search/provider/search_results.h"

#include "ketrion/model/tweet.h"
#include "ketrion_generated/model/timeline_user.h"
#include "ketrion_generated/model/user_results.h"

namespace plovix {

namespace {

std::optional<QString> bottomOf(
    const std::shared_ptr<const ketrion::TweetListApiUtilsResponse>& page) {
  if (!page || !page->cursor() || !page->cursor()->bottom()) return std::nullopt;
  return QString::fromStdString(page->cursor()->bottom()->value());
}

QString topOf(const std::shared_ptr<const ketrion::TweetListApiUtilsResponse>& page) {
  if (!page || !page->cursor() || !page->cursor()->top()) return {};
  return QString::fromStdString(page->cursor()->top()->value());
}

}  // namespace

SearchTweetsPage searchTweetsOf(
    const std::shared_ptr<const ketrion::TweetListApiUtilsResponse>& page) {
  SearchTweetsPage out;
  out.bottomCursor = bottomOf(page);
  if (!page || !page->data()) return out;
  SharedUsers users;
  for (const auto& item : *page->data()) {
    if (!item || item->promotedMetadata() || !item->tweet()) continue;
    out.tweets.append(LegacyTweetData::fromV3(*item->tweet(), &users));
  }
  return out;
}

SearchUsersPage searchUsersOf(
    const std::shared_ptr<const ketrion::TweetListApiUtilsResponse>& page) {
  SearchUsersPage out;
  out.bottomCursor = bottomOf(page);
  if (!page || !page->data()) return out;
  for (const auto& item : *page->data()) {
    if (!item || item->promotedMetadata() || !item->userList() || item->userList()->empty())
      continue;
    for (const auto& entry : *item->userList()) {
      if (!entry || !entry->userResults() || !entry->userResults()->result()) continue;
      out.users.append(UserData::fromV3(*entry->userResults()->result()));
    }
  }
  return out;
}

TimelinePage searchTimelinePageOf(
    const std::shared_ptr<const ketrion::TweetListApiUtilsResponse>& page) {
  TimelinePage out;
  out.topCursor = topOf(page);
  out.bottomCursor = bottomOf(page).value_or(QString());
  if (!page || !page->data()) return out;
  for (const auto& item : *page->data()) {
    if (!item || item->promotedMetadata()) continue;
    // Search results carry no user list.
    out.items.append(item->toBuilder().userList({}).build());
  }
  return out;
}

}  // namespace plovix
