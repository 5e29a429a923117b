#pragma once

// Follow and unfollow, the mentions (joined into a page of tweets) and the
// guide with the current trends.

#include "ketrion/gen/rest_api.h"
#include "ketrion/model/tweet.h"

#include <QCoroTask>

namespace ketrion::api {

class V11PostApiUtils {
 public:
  explicit V11PostApiUtils(gen::V11PostApi api) : api_(std::move(api)) {}
  QCoro::Task<std::shared_ptr<const ApiResponse>> postCreateFriendships(std::string userId) const {
    return api_.postCreateFriendships(std::move(userId));
  }
  QCoro::Task<std::shared_ptr<const ApiResponse>> postDestroyFriendships(std::string userId) const {
    return api_.postDestroyFriendships(std::move(userId));
  }

 private:
  gen::V11PostApi api_;
};

class V20GetApiUtils {
 public:
  explicit V20GetApiUtils(gen::V20GetApi api) : api_(std::move(api)) {}
  // The mentioned tweets with their authors, in the answer's order; no
  // cursors, raw part or header digest.
  QCoro::Task<std::shared_ptr<const TweetListApiUtilsResponse>> getNotificationsMentions() const;
  QCoro::Task<TypedResponse<ketrion_generated::GuideResponse>> getGuide() const {
    return api_.getGuide();
  }

 private:
  gen::V20GetApi api_;
};

// The page made of a mentions answer (none: an empty page).
std::shared_ptr<const TweetListApiUtilsResponse> mentionsPage(
    const std::shared_ptr<const ketrion_generated::GetMentionsResponse>& answer);

}  // namespace ketrion::api
