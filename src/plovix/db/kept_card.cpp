#include "plovix/db/kept_card.h"

#include "ketrion/model/tweet.h"
#include "ketrion_generated/model/tweet.h"
#include "ketrion_generated/model/tweet_legacy.h"
#include "ketrion_generated/model/user.h"
#include "plovix/api/twitter/data/from_v3_support.h"
#include "plovix/api/twitter/data/shared_users.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <concepts>
#include <exception>
#include <type_traits>

namespace plovix {

namespace {

// The form: whole numbers zigzag, seven bits a byte; texts as their UTF-8
// bytes after their length; a double as its eight bytes; none, a list and a
// kind as a number before what follows; a record as its fields in order.
// A value it cannot give back exactly (a lone surrogate, a time in a named
// zone, avatar sizes given one by one) makes no card; a type it does not
// know does not compile.

class Out {
 public:
  void number(int64_t v) {
    auto u = (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
    while (u >= 0x80) {
      bytes_.append(static_cast<char>((u & 0x7f) | 0x80));
      u >>= 7;
    }
    bytes_.append(static_cast<char>(u));
  }
  void raw(const char* data, qsizetype n) {
    number(n);
    bytes_.append(data, n);
  }
  void refuse() { ok_ = false; }
  bool ok() const { return ok_; }
  QByteArray take() {
    bytes_.squeeze();
    return std::move(bytes_);
  }

 private:
  QByteArray bytes_;
  bool ok_ = true;
};

// The form before a tweet's text and entity set were held in UTF-8; read,
// not written.
constexpr int64_t kFirstForm = 1;

class In {
 public:
  In(std::string_view bytes, SharedUsers* users)
      : at_(bytes.data()), end_(bytes.data() + bytes.size()), users_(users) {}
  int64_t number() {
    uint64_t u = 0;
    for (int shift = 0;; shift += 7) {
      if (at_ >= end_ || shift >= 64) return fail();
      const auto byte = static_cast<unsigned char>(*at_++);
      u |= static_cast<uint64_t>(byte & 0x7f) << shift;
      if (!(byte & 0x80)) break;
    }
    return static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
  }
  // A count or a length that the bytes left can hold.
  qsizetype size() {
    const int64_t n = number();
    if (n < 0 || n > end_ - at_) return fail();
    return static_cast<qsizetype>(n);
  }
  std::string_view raw() {
    const qsizetype n = size();
    const std::string_view v(at_, static_cast<size_t>(n));
    at_ += n;
    return v;
  }
  SharedUsers* users() const { return users_; }
  // The form the card was written in.
  int64_t form() const { return form_; }
  void setForm(int64_t form) { form_ = form; }
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == end_; }
  // What the bytes may not say: the card is refused.
  void refuse() { fail(); }
  // A tweet holds tweets (its quote, its replies): a card nested deeper than
  // any tweet is is refused, before it runs the reader out of stack.
  bool enter() {
    if (++depth_ > kMaxDepth) fail();
    return ok_;
  }
  void leave() { --depth_; }

 private:
  static constexpr int kMaxDepth = 16;
  int64_t fail() {
    ok_ = false;
    at_ = end_;
    return 0;
  }
  const char* at_;
  const char* end_;
  SharedUsers* users_;
  int64_t form_ = kKeptCardForm;
  bool ok_ = true;
  int depth_ = 0;
};

template <class T>
concept Record = requires(const T& v) {
  typename T::Fields;
  v.fields();
};

// Every overload is declared before a template body uses it.
void put(Out& out, const QString& v);
void put(Out& out, bool v);
void put(Out& out, int64_t v);
void put(Out& out, double v);
void put(Out& out, std::chrono::milliseconds v);
void put(Out& out, const QDateTime& v);
void put(Out& out, const UserProfileImage& v);
void put(Out& out, const MediaData& v);
template <class E>
requires std::is_enum_v<E>
void put(Out& out, E v);
template <class T>
void put(Out& out, const std::optional<T>& v);
template <class T>
void put(Out& out, const QList<T>& v);
template <class T>
void put(Out& out, const value::Utf8Held<T>& v);
template <Record T>
void put(Out& out, const T& v);

void get(In& in, QString& v);
void get(In& in, bool& v);
void get(In& in, int64_t& v);
void get(In& in, double& v);
void get(In& in, std::chrono::milliseconds& v);
void get(In& in, QDateTime& v);
void get(In& in, UserProfileImage& v);
void get(In& in, MediaData& v);
void get(In& in, UserData& v);
void get(In& in, LegacyTweetData& v);
template <class E>
requires std::is_enum_v<E>
void get(In& in, E& v);
template <class T>
void get(In& in, std::optional<T>& v);
template <class T>
void get(In& in, QList<T>& v);
template <class T>
void get(In& in, value::Utf8Held<T>& v);
template <Record T>
void get(In& in, T& v);

void put(Out& out, const QString& v) {
  if (!QStringView(v).isValidUtf16()) return out.refuse();
  const QByteArray utf8 = v.toUtf8();
  out.raw(utf8.constData(), utf8.size());
}
void put(Out& out, bool v) { out.number(v ? 1 : 0); }
void put(Out& out, int64_t v) { out.number(v); }
void put(Out& out, double v) { out.number(static_cast<int64_t>(std::bit_cast<uint64_t>(v))); }
void put(Out& out, std::chrono::milliseconds v) { out.number(v.count()); }
void put(Out& out, const QDateTime& v) {
  if (!v.isValid()) return out.number(0);
  switch (v.timeSpec()) {
    case Qt::UTC:
      out.number(1);
      break;
    case Qt::LocalTime:
      out.number(2);
      break;
    case Qt::OffsetFromUTC:
      out.number(3);
      out.number(v.offsetFromUtc());
      break;
    default:
      return out.refuse();
  }
  out.number(v.toMSecsSinceEpoch());
}
void put(Out& out, const UserProfileImage& v) {
  if (v.address()) {
    out.number(1);
    out.raw(v.address()->constData(), v.address()->size());
  } else if (v == UserProfileImage()) {
    out.number(0);
  } else {
    out.refuse();
  }
}
void put(Out& out, const MediaData& v) {
  if (const auto* image = v.image()) {
    out.number(0);
    put(out, *image);
  } else {
    out.number(1);
    put(out, *v.video());
  }
}
template <class E>
requires std::is_enum_v<E>
void put(Out& out, E v) { out.number(static_cast<int64_t>(v)); }
template <class T>
void put(Out& out, const std::optional<T>& v) {
  out.number(v ? 1 : 0);
  if (v) put(out, *v);
}
template <class T>
void put(Out& out, const QList<T>& v) {
  out.number(v.size());
  for (const T& item : v) put(out, item);
}
template <class T>
void put(Out& out, const value::Utf8Held<T>& v) {
  // As held: none, or the bytes (a present empty value holds empty ones).
  const QByteArray& bytes = v.bytes();
  out.number(bytes.isNull() ? 0 : 1);
  if (!bytes.isNull()) out.raw(bytes.constData(), bytes.size());
}
template <Record T>
void put(Out& out, const T& v) {
  // A record keeping its UTF-8 fields in one block gives its fields by value.
  decltype(auto) fields = v.fields();
  T::visitFields(fields, [&out](const auto& field) { put(out, field); });
}

void get(In& in, QString& v) {
  const std::string_view utf8 = in.raw();
  v = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  // As the conversion leaves it: without the room other scripts leave.
  if (static_cast<qsizetype>(utf8.size()) - v.size() > 8) v.squeeze();
}
void get(In& in, bool& v) { v = in.number() != 0; }
void get(In& in, int64_t& v) { v = in.number(); }
void get(In& in, double& v) { v = std::bit_cast<double>(static_cast<uint64_t>(in.number())); }
void get(In& in, std::chrono::milliseconds& v) { v = std::chrono::milliseconds(in.number()); }
void get(In& in, QDateTime& v) {
  switch (in.number()) {
    case 0:
      v = QDateTime();
      return;
    case 1:
      v = QDateTime::fromMSecsSinceEpoch(in.number(), Qt::UTC);
      return;
    case 2:
      v = QDateTime::fromMSecsSinceEpoch(in.number(), Qt::LocalTime);
      return;
    case 3: {
      const auto offset = static_cast<int>(in.number());
      v = QDateTime::fromMSecsSinceEpoch(in.number(), Qt::OffsetFromUTC, offset);
      return;
    }
    default:
      in.refuse();
      v = QDateTime();
  }
}
void get(In& in, UserProfileImage& v) {
  if (in.number() == 0) {
    v = UserProfileImage();
    return;
  }
  const std::string_view address = in.raw();
  v = UserProfileImage::fromUrl(
      QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())));
}
void get(In& in, MediaData& v) {
  if (in.number() == 0) {
    ImageMediaData image;
    get(in, image);
    v = MediaData(std::move(image));
  } else {
    VideoMediaData video;
    get(in, video);
    v = MediaData(std::move(video));
  }
}
void get(In& in, UserData& v) {
  UserData::Fields f;
  UserData::visitFields(f, [&in](auto& field) { get(in, field); });
  UserData user(std::move(f));
  // Only a whole user joins the table: a card that does not read is left.
  v = in.users() && in.ok() ? in.users()->share(std::move(user)) : std::move(user);
}
void get(In& in, LegacyTweetData& v) {
  LegacyTweetData::Fields f;
  if (in.enter()) LegacyTweetData::visitFields(f, [&in](auto& field) { get(in, field); });
  in.leave();
  // What the conversion shares is shared again: the id with the original
  // one, the common texts.
  if (f.id == f.originalId) f.id = f.originalId;
  f.lang = commonTweetText(std::move(f.lang));
  f.source = commonTweetText(std::move(f.source));
  v = LegacyTweetData(std::move(f));
}
template <class E>
requires std::is_enum_v<E>
void get(In& in, E& v) { v = static_cast<E>(in.number()); }
template <class T>
void get(In& in, std::optional<T>& v) {
  if (in.number() == 0) {
    v.reset();
    return;
  }
  T value;
  get(in, value);
  v = std::move(value);
}
template <class T>
void get(In& in, QList<T>& v) {
  const qsizetype n = in.size();
  QList<T> items;
  // A count is bounded by the bytes left, not by what its items take.
  items.reserve(std::min<qsizetype>(n, 64));
  for (qsizetype i = 0; i < n && in.ok(); ++i) {
    T item;
    get(in, item);
    items.append(std::move(item));
  }
  v = std::move(items);
}
template <class T>
void get(In& in, value::Utf8Held<T>& v) {
  // The first form wrote a tweet's text and entity set as plain values: the
  // cards of every tweet kept before stay read.
  if constexpr (!value::IsOptional<T>::value) {
    if (in.form() == kFirstForm) {
      T plain;
      get(in, plain);
      v = std::move(plain);
      return;
    }
  }
  if (in.number() == 0) {
    v = value::Utf8Held<T>::fromBytes(QByteArray());
    return;
  }
  const std::string_view bytes = in.raw();
  v = value::Utf8Held<T>::fromBytes(
      bytes.empty() ? value::presentEmptyBytes()
                    : QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
template <Record T>
void get(In& in, T& v) {
  typename T::Fields f;
  T::visitFields(f, [&in](auto& field) { get(in, field); });
  v = T(std::move(f));
}

}  // namespace

std::optional<QByteArray> keptCardOf(const std::shared_ptr<const ketrion::TweetApiUtils>& item) {
  if (!item || !item->tweet() || !item->tweet()->legacy() || item->promotedMetadata())
    return std::nullopt;
  try {
    const auto& legacy = *item->tweet()->legacy();
    const LegacyTweetData tweet = LegacyTweetData::fromV3(*item->tweet());
    Out out;
    out.number(kKeptCardForm);
    put(out, QString::fromStdString(legacy.userIdStr()));
    put(out, item->user() != nullptr);
    put(out, item->user() ? QString::fromStdString(item->user()->id()) : QString());
    put(out, from_v3::text(legacy.fullText()));
    put(out, tweet);
    if (!out.ok()) return std::nullopt;
    return out.take();
  } catch (const std::exception&) {
    // Read from its JSON, which fails the search as it did.
    return std::nullopt;
  }
}

std::optional<KeptCard> readKeptCard(std::string_view bytes, SharedUsers* users) {
  In in(bytes, users);
  const int64_t form = in.number();
  if ((form != kKeptCardForm && form != kFirstForm) || !in.ok()) return std::nullopt;
  in.setForm(form);
  KeptCard card;
  get(in, card.authorIdStr);
  get(in, card.hasAuthor);
  get(in, card.authorRecordId);
  get(in, card.fullText);
  get(in, card.tweet);
  if (!in.ok() || !in.atEnd()) return std::nullopt;
  return card;
}

}  // namespace plovix
