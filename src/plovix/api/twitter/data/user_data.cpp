#include "plovix/api/twitter/data/user_data.h"

#include "ketrion_generated/model/entities.h"
#include "ketrion_generated/model/url.h"
#include "ketrion_generated/model/user.h"
#include "ketrion_generated/model/user_legacy.h"
#include "ketrion_generated/model/user_legacy_entities.h"
#include "plovix/api/twitter/data/from_v3_support.h"
#include "plovix/core/misc/value_record.h"

namespace plovix {

namespace kg = ketrion_generated;

namespace {

std::optional<QUrl> lenientUrl(const QString& text) {
  QUrl url(text, QUrl::TolerantMode);
  if (!url.isValid()) return std::nullopt;
  return url;
}

}  // namespace

UserProfileImage UserProfileImage::fromUrl(const QString& address) {
  UserProfileImage image;
  image.address_ = address;
  return image;
}

std::optional<QUrl> UserProfileImage::sized(const QString& suffix) const {
  if (!address_) return std::nullopt;
  return lenientUrl(QString(*address_).replace(QStringLiteral("_normal"), suffix));
}

std::optional<QUrl> UserProfileImage::mini() const {
  return fields_ ? fields_->mini : sized(QStringLiteral("_mini"));
}
std::optional<QUrl> UserProfileImage::normal() const {
  return fields_ ? fields_->normal : sized(QStringLiteral("_normal"));
}
std::optional<QUrl> UserProfileImage::bigger() const {
  return fields_ ? fields_->bigger : sized(QStringLiteral("_bigger"));
}
std::optional<QUrl> UserProfileImage::original() const {
  return fields_ ? fields_->original : sized(QString());
}

UserProfileImage::Fields UserProfileImage::fields() const {
  if (fields_) return *fields_;
  return {mini(), normal(), bigger(), original()};
}

size_t UserProfileImage::hash() const {
  const Fields f = fields();
  return value::hashAll("UserProfileImage", f.mini, f.normal, f.bigger, f.original);
}

QString UserProfileImage::toString() const {
  const Fields f = fields();
  return value::TextForm(u"UserProfileImage")
      .add(u"mini", f.mini)
      .add(u"normal", f.normal)
      .add(u"bigger", f.bigger)
      .add(u"original", f.original)
      .str();
}

UserData UserData::fromV3(const kg::User& user) {
  // A user record without its legacy part has no creation time either: the
  // parser refuses the empty text as it would for an absent "created_at".
  if (!user.legacy()) from_v3::serviceDate({});
  return fromV3ByUserLegacy(from_v3::text(user.restId()), *user.legacy());
}

UserData UserData::fromV3ByUserLegacy(const QString& id, const kg::UserLegacy& legacy) {
  Fields f;
  f.id = id;
  f.name = from_v3::text(legacy.name());
  f.screenName = from_v3::text(legacy.screenName());
  f.description = from_v3::optionalText(legacy.description());
  if (const auto& entities = legacy.entities()) {
    if (entities->description())
      f.descriptionEntities = EntitiesData::fromV3UserDescriptionEntity(*entities->description());
    if (entities->url() && !entities->url()->urls().empty() && entities->url()->urls()[0])
      f.url = UrlData::fromV3(*entities->url()->urls()[0]);
  }
  if (legacy.profileImageUrlHttps())
    f.profileImage = UserProfileImage::fromUrl(from_v3::text(*legacy.profileImageUrlHttps()));
  f.location = from_v3::optionalText(legacy.location());
  f.isProtected = legacy.protected_();
  f.isVerified = legacy.verified().value_or(false);
  f.followersCount = legacy.followersCount();
  f.followingCount = legacy.friendsCount();
  f.tweetCount = legacy.statusesCount();
  f.createdAt = from_v3::serviceDate(legacy.createdAt().value_or(std::string()));
  return UserData(std::move(f));
}

size_t UserData::hash() const {
  return value::hashAll("UserData", f_.id, f_.name, f_.screenName, f_.description,
                        f_.descriptionEntities, f_.url, f_.profileImage, f_.location,
                        f_.isProtected, f_.isVerified, f_.followersCount, f_.followingCount,
                        f_.tweetCount, f_.createdAt);
}

QString UserData::toString() const {
  return value::TextForm(u"UserData")
      .add(u"id", f_.id)
      .add(u"name", f_.name)
      .add(u"screenName", f_.screenName)
      .add(u"description", f_.description)
      .add(u"descriptionEntities", f_.descriptionEntities)
      .add(u"url", f_.url)
      .add(u"profileImage", f_.profileImage)
      .add(u"location", f_.location)
      .add(u"isProtected", f_.isProtected)
      .add(u"isVerified", f_.isVerified)
      .add(u"followersCount", f_.followersCount)
      .add(u"followingCount", f_.followingCount)
      .add(u"tweetCount", f_.tweetCount)
      .add(u"createdAt", f_.createdAt)
      .str();
}

}  // namespace plovix
