#pragma once

// The older REST calls: follow and unfollow (form posts whose answer is not
// decoded), the mentions and the guide (GETs decoded into their records).

#include "ketrion/gen/get_api.h"

namespace ketrion_generated {
class GetMentionsResponse;
class GuideResponse;
}  // namespace ketrion_generated

namespace ketrion::gen {

class V11PostApi : public OperationGroup {
 public:
  using OperationGroup::OperationGroup;
  // The answer without data.
  QCoro::Task<std::shared_ptr<const ApiResponse>> postCreateFriendships(std::string userId) const;
  QCoro::Task<std::shared_ptr<const ApiResponse>> postDestroyFriendships(std::string userId) const;
};

class V20GetApi : public OperationGroup {
 public:
  using OperationGroup::OperationGroup;
  QCoro::Task<TypedResponse<kg::GetMentionsResponse>> getNotificationsMentions() const;
  QCoro::Task<TypedResponse<kg::GuideResponse>> getGuide() const;
};

}  // namespace ketrion::gen
