/*
 * Converts the service's list record into the app's own list value. fromV3 fills a Fields record,
 * bounding the outside texts and giving absent flags and numbers a default, then builds the value
 * from it. Three things end the conversion with an exception: a creation time outside the
 * date-time range, an owner record without its result, and a failure while the owner itself is
 * converted.
 */
#include "plovix/api/twitter/data/twitter_list_data.h"

#include "ketrion_generated/model/timeline_twitter_list_list.h"
#include "ketrion_generated/model/timeline_twitter_list_list_custom_banner_media.h"
#include "ketrion_generated/model/timeline_twitter_list_list_user_results.h"
#include "ketrion_generated/model/timeline_twitter_list_media_info.h"
#include "ketrion_generated/model/user.h"
#include "ketrion_generated/runtime/errors.h"
#include "plovix/api/twitter/data/from_v3_support.h"
#include "plovix/core/misc/text_limits.h"

#include <stdexcept>

namespace plovix {

namespace kg = ketrion_generated;

namespace {

// Millisecond range of a date-time: 100,000,000 days either side of the epoch.
constexpr int64_t kMaxDateMs = 8640000000000000;

// Either level may be absent: both cases give nothing, which lets the caller move on to another
// banner.
std::optional<std::string> bannerOf(
    const std::shared_ptr<const kg::TimelineTwitterListListCustomBannerMedia>& banner) {
  if (!banner || !banner->mediaInfo()) return std::nullopt;
  return banner->mediaInfo()->originalImgUrl();
}

}  // namespace

// Letter case is ignored, so "Private" counts as well; any other mode, the empty one included,
// gives false.
void TwitterListData::init() { isPrivate_ = f_.mode.toLower() == QStringLiteral("private"); }

TwitterListData TwitterListData::fromV3(const kg::TimelineTwitterListList& list) {
  Fields f;
  // Outside texts end up laid out: none may hold the window.
  f.name = boundOutsideText(from_v3::text(list.name()), kMaxOutsideName);
  f.description = boundOutsideText(from_v3::text(list.description()), kMaxOutsideDescription);
  f.id = from_v3::text(list.idStr());
  if (list.mode()) f.mode = from_v3::text(*list.mode());
  // An absent creation time becomes 0, the epoch, which passes the range check.
  const int64_t createdMs = list.createdAt().value_or(0);
  if (createdMs > kMaxDateMs || createdMs < -kMaxDateMs)
    throw std::out_of_range("created_at out of the range of date-times: " +
                            std::to_string(createdMs));
  f.createdAt = QDateTime::fromMSecsSinceEpoch(createdMs, Qt::LocalTime);
  f.subscriberCount = list.subscriberCount();
  f.memberCount = list.memberCount();
  // A list without an owner record is accepted; one whose owner record is there but empty is not.
  if (const auto& owner = list.userResults()) {
    if (!owner->result()) throw kg::NullFieldError("TimelineTwitterListListUserResults", "result");
    f.user = UserData::fromV3(*owner->result());
  }
  f.following = list.following().value_or(false);
  f.pinned = list.pinning().value_or(false);
  // The custom banner wins; the default one is consulted only when the first lookup gave nothing.
  auto icon = bannerOf(list.customBannerMedia());
  if (!icon) icon = bannerOf(list.defaultBannerMedia());
  f.iconUrl = from_v3::text(icon);
  return TwitterListData(std::move(f));
}

}  // namespace plovix
