/*
 * Joins the mentions answer into a page of tweets. The answer keeps tweets and users in separate
 * tables, so every tweet is matched to its author by id and both are rebuilt as the nested records
 * the page holds. The coroutine only awaits the call and hands its data to mentionsPage, which
 * works on that data alone.
 */
#include "ketrion/api/rest.h"

#include "ketrion/model/timeline.h"
#include "ketrion_generated/model/get_mentions_response.h"
#include "ketrion_generated/model/get_mentions_response_global_objects.h"
#include "ketrion_generated/model/tweet.h"
#include "ketrion_generated/model/tweet_legacy.h"
#include "ketrion_generated/model/user.h"
#include "ketrion_generated/model/user_legacy.h"
#include "ketrion_generated/model/user_result_core.h"
#include "ketrion_generated/model/user_results.h"

namespace ketrion::api {

namespace {

// A linear search that compares the id inside each user record, not the entry's key. With no users
// table or no match it returns a record with no fields set, so the caller needs no null check.
std::shared_ptr<const kg::UserLegacy> authorOf(
    const kg::TweetLegacy& tweet, const kg::GetMentionsResponseGlobalObjects& objects) {
  if (objects.users()) {
    for (auto& [id, user] : objects.users()->entries())
      if (user && user->idStr() && *user->idStr() == tweet.userIdStr()) return user;
  }
  return kg::UserLegacyBuilder().build();
}

ketrion::TweetApiUtils::Ptr mentioned(const std::shared_ptr<const kg::TweetLegacy>& legacy,
                                      const kg::GetMentionsResponseGlobalObjects& objects) {
  auto author = authorOf(*legacy, objects);
  // The author may be the fallback record, which has no id, so the optional is not dereferenced
  // directly.
  const std::string id = author->idStr().value_or("");
  auto user = kg::User::create([&](kg::UserBuilder& b) {
    b.typename_(kg::TypeName::user)
        .legacy(std::make_shared<kg::UserLegacyBuilder>(author->toBuilder()))
        .affiliatesHighlightedLabel(kg::JsonValue("{}"))
        .id(id)
        .restId(id);
  });
  // The author goes into the tweet's core as well as beside the tweet in the result, so both
  // places describe the same user.
  auto tweet = kg::Tweet::create([&](kg::TweetBuilder& b) {
    b.legacy(std::make_shared<kg::TweetLegacyBuilder>(legacy->toBuilder())).restId(legacy->idStr());
    b.core().userResults().result(std::make_shared<kg::UserBuilder>(user->toBuilder()));
    (void)b.editControl();
    (void)b.views();
  });
  return ketrion::TweetApiUtils::create([&](auto& b) { b.tweet(tweet).user(user); });
}

}  // namespace

std::shared_ptr<const TweetListApiUtilsResponse> mentionsPage(
    const std::shared_ptr<const kg::GetMentionsResponse>& answer) {
  std::vector<ketrion::TweetApiUtils::Ptr> tweets;
  // A gap at any of these levels leaves the list empty, and a page is still built.
  if (answer && answer->globalObjects() && answer->globalObjects()->tweets()) {
    auto& objects = *answer->globalObjects();
    for (auto& [id, legacy] : objects.tweets()->entries())
      if (legacy) tweets.push_back(mentioned(legacy, objects));
  }
  return TweetListApiUtilsResponse::create([&](auto& b) {
    b.cursor(CursorApiUtilsResponse::create()).data(plainList(std::move(tweets)));
  });
}

QCoro::Task<std::shared_ptr<const TweetListApiUtilsResponse>>
V20GetApiUtils::getNotificationsMentions() const {
  auto pending = api_.getNotificationsMentions();
  auto response = co_await pending;
  co_return mentionsPage(response.data());
}

}  // namespace ketrion::api
