#pragma once
// A record's field held as UTF-8 and made again when asked. Thousands of
// listed users each keep a description, a location and a link that only a
// profile shows: UTF-8 takes about half the room of UTF-16, with no spare
// room. Equal values hold equal bytes, so the holder compares as its value
// does.
//
// A text is held as its bytes; another record through overloads beside its
// type, found by argument-dependent lookup:
//   void write(value::Utf8Writer&, const T&);
//   T read(value::Utf8Reader&, std::type_identity<T>);

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QList>
#include <QString>

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>

namespace plovix::value {

// Appends a record's parts: texts with their length, whole numbers.
class Utf8Writer {
 public:
  void text(const QString& v);
  void number(int64_t v);
  // Bytes as they are, their length written apart.
  void raw(QByteArrayView v);
  // The bytes, without spare room.
  QByteArray take();

 private:
  QByteArray out_;
};

// Reads the parts back in the order written.
class Utf8Reader {
 public:
  explicit Utf8Reader(QByteArrayView bytes)
      : at_(bytes.data()), end_(bytes.data() + bytes.size()) {}
  QString text();
  int64_t number();
  // The next `size` bytes (fewer where the bytes end).
  QByteArrayView raw(int64_t size);
  // A count of items, each at least one byte.
  qsizetype count();
  bool atEnd() const { return at_ >= end_; }

 private:
  const char* at_;
  const char* end_;
};

// A list of texts: its count, then each.
void write(Utf8Writer& out, const QList<QString>& v);
QList<QString> read(Utf8Reader& in, std::type_identity<QList<QString>>);

// The bytes of a whole value, without spare room; "" gives none.
QByteArray packUtf8(const QString& v);
QString unpackUtf8(QByteArrayView bytes, std::type_identity<QString>);

template <class T>
QByteArray packUtf8(const T& v) {
  Utf8Writer out;
  write(out, v);
  return out.take();
}
template <class T>
T unpackUtf8(QByteArrayView bytes, std::type_identity<T> type) {
  Utf8Reader in(bytes);
  return read(in, type);
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// No value is held as null bytes, an empty one as empty bytes that are not
// null (neither allocates).
QByteArray presentEmptyBytes();

template <class T>
class Utf8Held {
 public:
  Utf8Held() : Utf8Held(T{}) {}
  // Implicit, so that a field is set from its value as before.
  template <class U>
  requires(!std::same_as<std::remove_cvref_t<U>, Utf8Held> && std::constructible_from<T, U&&>)
      Utf8Held(U&& v)  // NOLINT
      : bytes_(pack(T(std::forward<U>(v)))) {}

  T get() const { return unpack(bytes_, bytes_.isNull()); }
  // The value of bytes held elsewhere (`none`: no value held).
  static T unpack(QByteArrayView bytes, bool none) {
    if constexpr (IsOptional<T>::value) {
      if (none) return std::nullopt;
      return unpackUtf8(bytes, std::type_identity<typename T::value_type>{});
    } else {
      return unpackUtf8(bytes, std::type_identity<T>{});
    }
  }

  // The bytes as held (null: no value), and a holder of such bytes: a value
  // stored elsewhere comes back without being made again.
  const QByteArray& bytes() const { return bytes_; }
  static Utf8Held fromBytes(QByteArray bytes) {
    Utf8Held held(Bytes{});
    held.bytes_ = std::move(bytes);
    return held;
  }

  // Of the bytes, as equality: equal values hold equal bytes.
  size_t hash() const { return bytes_.isNull() ? 0x6e756c6c : qHash(bytes_); }

  // QByteArray's own equality takes null bytes for empty ones.
  bool operator==(const Utf8Held& o) const {
    return bytes_.isNull() == o.bytes_.isNull() && bytes_ == o.bytes_;
  }

 private:
  static QByteArray pack(const T& v) {
    if constexpr (IsOptional<T>::value) {
      if (!v) return {};
      QByteArray bytes = packUtf8(*v);
      return bytes.isEmpty() ? presentEmptyBytes() : bytes;
    } else {
      QByteArray bytes = packUtf8(v);
      return bytes.isEmpty() ? QByteArray() : bytes;
    }
  }

  struct Bytes {};
  explicit Utf8Held(Bytes) {}

  QByteArray bytes_;
};

// The UTF-8 held fields of one record in one block: each part as held
// (none, empty or its bytes) behind its length. One block in place of a
// block per field saves each field's header and rounding, and the record
// the room of all but one holder: thousands of records keep these.
class Utf8Pack {
 public:
  Utf8Pack() = default;
  // The parts' bytes as held, in order.
  explicit Utf8Pack(std::initializer_list<QByteArray> parts);

  // Part `index` as held: null for none, not null for a present empty one.
  QByteArray part(int index) const;
  template <class T>
  T get(int index) const {
    bool none = true;
    const QByteArrayView bytes = view(index, none);
    return Utf8Held<T>::unpack(bytes, none);
  }

  size_t hash() const { return qHash(bytes_); }
  // Equal parts make equal bytes.
  bool operator==(const Utf8Pack& o) const { return bytes_ == o.bytes_; }

 private:
  QByteArrayView view(int index, bool& none) const;

  // Each part: 0 for none, else its size plus one, then its bytes; parts of
  // none at the end are left out, so a record holding none allocates nothing.
  QByteArray bytes_;
};

}  // namespace plovix::value
