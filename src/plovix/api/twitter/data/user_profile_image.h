#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <type_traits>

namespace plovix {

namespace value {
class Utf8Writer;
class Utf8Reader;
}  // namespace value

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
  // The address the sizes derive from (UTF-8); none for sizes given one by one.
  const std::optional<QByteArray>& address() const { return address_; }
  bool operator==(const UserProfileImage& o) const;
  size_t hash() const;
  QString toString() const;

 private:
  std::optional<QUrl> sized(const QString& suffix) const;

  // Either the address the sizes derive from (UTF-8: an address is ASCII,
  // and every listed author keeps one), or sizes given one by one.
  std::optional<QByteArray> address_;
  std::shared_ptr<const Fields> fields_;
};

// Its UTF-8 form (a user keeps its avatar so): the address, or each size.
void write(value::Utf8Writer& out, const UserProfileImage& v);
UserProfileImage read(value::Utf8Reader& in, std::type_identity<UserProfileImage>);

}  // namespace plovix
