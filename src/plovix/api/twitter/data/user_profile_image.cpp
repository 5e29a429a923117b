/*
 * Holds an avatar either as one address, from which the four sizes are derived on request, or as
 * four sizes given one by one. The size getters hide the difference: they read the stored fields
 * when there are any and otherwise rewrite the address. Comparison, hashing and the text form go
 * through those sizes, so both forms behave alike. The UTF-8 writer and reader keep the form apart
 * with a leading number.
 */
#include "plovix/api/twitter/data/user_profile_image.h"

#include "plovix/core/misc/utf8_held.h"
#include "plovix/core/misc/value_record.h"

namespace plovix {

namespace {

// Tolerant parsing corrects small mistakes in an address; what is still invalid becomes no URL.
std::optional<QUrl> lenientUrl(const QString& text) {
  QUrl url(text, QUrl::TolerantMode);
  if (!url.isValid()) return std::nullopt;
  return url;
}

}  // namespace

UserProfileImage UserProfileImage::fromUrl(const QString& address) {
  UserProfileImage image;
  QByteArray utf8 = address.toUtf8();
  // The conversion leaves room for three bytes a letter.
  utf8.squeeze();
  image.address_ = std::move(utf8);
  return image;
}

// Every "_normal" in the address is replaced: "a_normal.png" gives "a_bigger.png" for "_bigger"
// and "a.png" for the empty suffix. An address without that part gives the same URL for all four
// sizes.
std::optional<QUrl> UserProfileImage::sized(const QString& suffix) const {
  if (!address_) return std::nullopt;
  return lenientUrl(QString::fromUtf8(*address_).replace(QStringLiteral("_normal"), suffix));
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

bool UserProfileImage::operator==(const UserProfileImage& o) const {
  // One address gives the same sizes: nothing to parse. Tweets of one author
  // compare theirs by the thousand.
  if (!fields_ && !o.fields_ && address_ && o.address_ && *address_ == *o.address_) return true;
  // Reached also when the forms differ: an address equals four given sizes if it derives the same
  // ones.
  return fields() == o.fields();
}

// Hashes the derived sizes, not the address, so that values equal under operator== hash alike.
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

// A leading 0 announces the address with its byte count, a leading 1 the four sizes. A
// default-constructed image has neither and is written as 1 followed by four zeros.
void write(value::Utf8Writer& out, const UserProfileImage& v) {
  if (const auto& address = v.address()) {
    out.number(0);
    out.number(address->size());
    out.raw(*address);
    return;
  }
  out.number(1);
  const auto f = v.fields();
  for (const auto* size : {&f.mini, &f.normal, &f.bigger, &f.original}) {
    out.number(*size ? 1 : 0);
    if (*size) out.text(size->value().toString(QUrl::FullyEncoded));
  }
}

// Must consume exactly what write produced, in the same order: the form, then length and bytes, or
// four flags each followed by a text when it is 1.
UserProfileImage read(value::Utf8Reader& in, std::type_identity<UserProfileImage>) {
  if (in.number() == 0) {
    const QByteArrayView address = in.raw(in.number());
    return UserProfileImage::fromUrl(QString::fromUtf8(address));
  }
  UserProfileImage::Fields f;
  for (auto* size : {&f.mini, &f.normal, &f.bigger, &f.original})
    if (in.number() != 0) *size = QUrl(in.text(), QUrl::StrictMode);
  return UserProfileImage(std::move(f));
}

}  // namespace plovix
