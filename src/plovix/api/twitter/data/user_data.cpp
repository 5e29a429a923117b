/*
 * Converts the service's user record into the app's own user value. fromV3 takes the id from the
 * outer record and passes it with the legacy part to fromV3ByUserLegacy, which does the
 * field-by-field work. Optional parts are copied only when present, while the creation time is
 * required, so a user without one fails to convert.
 */
#include "plovix/api/twitter/data/user_data.h"

#include "ketrion_generated/model/entities.h"
#include "ketrion_generated/model/url.h"
#include "ketrion_generated/model/user.h"
#include "ketrion_generated/model/user_legacy.h"
#include "ketrion_generated/model/user_legacy_entities.h"
#include "plovix/api/twitter/data/from_v3_support.h"
#include "plovix/core/misc/text_limits.h"

namespace plovix {

namespace kg = ketrion_generated;

UserData UserData::fromV3(const kg::User& user) {
  // A user record without its legacy part has no creation time either: the
  // parser refuses the empty text as it would for an absent "created_at".
  if (!user.legacy()) from_v3::serviceDate({});
  // The dereference relies on the refusal above: the empty date throws, so this point is reached
  // only with a legacy part.
  return fromV3ByUserLegacy(from_v3::text(user.restId()), *user.legacy());
}

// The id is a separate argument because it is read from the outer record, not from the legacy
// part.
UserData UserData::fromV3ByUserLegacy(const QString& id, const kg::UserLegacy& legacy) {
  Fields f;
  f.id = id;
  // Outside texts end up laid out: none may hold the window.
  f.name = boundOutsideText(from_v3::text(legacy.name()), kMaxOutsideName);
  f.screenName = boundOutsideText(from_v3::text(legacy.screenName()), kMaxOutsideName);
  // An absent description leaves the field at its default; the location below is handled likewise.
  if (auto description = from_v3::optionalText(legacy.description()))
    f.description = boundOutsideText(*description, kMaxOutsideDescription);
  if (const auto& entities = legacy.entities()) {
    if (entities->description())
      f.descriptionEntities = EntitiesData::fromV3UserDescriptionEntity(*entities->description());
    // Only the first link is used; the list may be empty or hold a null entry, so both are checked
    // first.
    if (entities->url() && !entities->url()->urls().empty() && entities->url()->urls()[0])
      f.url = UrlData::fromV3(*entities->url()->urls()[0]);
  }
  if (legacy.profileImageUrlHttps())
    f.profileImage = UserProfileImage::fromUrl(from_v3::text(*legacy.profileImageUrlHttps()));
  if (auto location = from_v3::optionalText(legacy.location()))
    f.location = boundOutsideText(*location, kMaxOutsideName);
  f.isProtected = legacy.protected_();
  f.isVerified = legacy.verified().value_or(false);
  f.followersCount = legacy.followersCount();
  f.followingCount = legacy.friendsCount();
  f.tweetCount = legacy.statusesCount();
  f.createdAt = from_v3::serviceDate(legacy.createdAt().value_or(std::string()));
  return UserData(std::move(f));
}

}  // namespace plovix
