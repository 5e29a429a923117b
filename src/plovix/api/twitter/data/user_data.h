#pragma once

#include "plovix/api/twitter/data/entities_data.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>

namespace ketrion_generated {
class User;
class UserLegacy;
}  // namespace ketrion_generated

namespace plovix {

// An avatar in four sizes; a size whose address is no valid URI is none.
class UserProfileImage {
 public:
  struct Fields {
    std::optional<QUrl> mini;
    std::optional<QUrl> normal;
    std::optional<QUrl> bigger;
    std::optional<QUrl> original;
    bool operator==(const Fields&) const = default;
  };
  UserProfileImage() = default;
  explicit UserProfileImage(Fields f) : fields_(std::make_shared<const Fields>(std::move(f))) {}
  // The service's "_normal" avatar address and its three siblings. Only the
  // address is kept (a page holds thousands of these, most never shown); the
  // sizes are parsed when asked for.
  static UserProfileImage fromUrl(const QString& address);

  std::optional<QUrl> mini() const;
  std::optional<QUrl> normal() const;
  std::optional<QUrl> bigger() const;
  std::optional<QUrl> original() const;
  Fields fields() const;
  bool operator==(const UserProfileImage& o) const { return fields() == o.fields(); }
  size_t hash() const;
  QString toString() const;

 private:
  std::optional<QUrl> sized(const QString& suffix) const;

  // Either the address the sizes derive from, or sizes given one by one.
  std::optional<QString> address_;
  std::shared_ptr<const Fields> fields_;
};

class UserData {
 public:
  struct Fields {
    QString id;
    QString name;
    QString screenName;  // without "@"
    std::optional<QString> description;
    std::optional<EntitiesData> descriptionEntities;
    std::optional<UrlData> url;
    std::optional<UserProfileImage> profileImage;
    std::optional<QString> location;
    bool isProtected = false;
    bool isVerified = false;
    int64_t followersCount = 0;
    int64_t followingCount = 0;
    int64_t tweetCount = 0;
    std::optional<QDateTime> createdAt;
    bool operator==(const Fields&) const = default;
  };

  // The empty user: texts "", counts 0, flags false, the rest none.
  UserData() = default;
  explicit UserData(Fields f) : f_(std::move(f)) {}

  // Throw the date parser's error when "created_at" is absent or unreadable.
  static UserData fromV3(const ketrion_generated::User& user);
  static UserData fromV3ByUserLegacy(const QString& id,
                                     const ketrion_generated::UserLegacy& legacy);

  const QString& id() const { return f_.id; }
  const QString& name() const { return f_.name; }
  const QString& screenName() const { return f_.screenName; }
  const std::optional<QString>& description() const { return f_.description; }
  const std::optional<EntitiesData>& descriptionEntities() const { return f_.descriptionEntities; }
  const std::optional<UrlData>& url() const { return f_.url; }
  const std::optional<UserProfileImage>& profileImage() const { return f_.profileImage; }
  const std::optional<QString>& location() const { return f_.location; }
  bool isProtected() const { return f_.isProtected; }
  bool isVerified() const { return f_.isVerified; }
  int64_t followersCount() const { return f_.followersCount; }
  int64_t followingCount() const { return f_.followingCount; }
  int64_t tweetCount() const { return f_.tweetCount; }
  const std::optional<QDateTime>& createdAt() const { return f_.createdAt; }
  const Fields& fields() const { return f_; }

  bool operator==(const UserData& o) const { return f_ == o.f_; }
  size_t hash() const;
  QString toString() const;

 private:
  Fields f_;
};

}  // namespace plovix
