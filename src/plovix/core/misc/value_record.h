#pragma once
// Hash and text form shared by the app's immutable records, so that every
// record hashes in agreement with its equality and prints alike:
// "Type(field: value, ...)", lists as "[a, b]", none as "null".

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

namespace plovix::value {

// Every overload is declared before any template body uses it, so nested
// optionals of lists of records find each other.
inline size_t hashOf(const QString& v) { return qHash(v); }
inline size_t hashOf(bool v) { return v ? 1231 : 1237; }
inline size_t hashOf(int64_t v) { return qHash(static_cast<qint64>(v)); }
inline size_t hashOf(double v) { return qHash(v); }
inline size_t hashOf(const QDateTime& v) { return qHash(v.toMSecsSinceEpoch()); }
inline size_t hashOf(const QUrl& v) { return qHash(v); }
inline size_t hashOf(std::chrono::milliseconds v) { return qHash(static_cast<qint64>(v.count())); }
inline size_t hashOf(char32_t v) { return qHash(static_cast<uint32_t>(v)); }
template <class E>
requires std::is_enum_v<E> size_t hashOf(E v);
template <class T>
requires requires(const T& t) {
  { t.hash() } -> std::convertible_to<size_t>;
}
size_t hashOf(const T& v);
template <class T>
size_t hashOf(const std::optional<T>& v);
template <class T>
size_t hashOf(const QList<T>& v);

inline size_t combine(size_t seed, size_t h) {
  return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

template <class E>
requires std::is_enum_v<E> size_t hashOf(E v) { return 0x4000 + static_cast<size_t>(v); }
template <class T>
requires requires(const T& t) {
  { t.hash() } -> std::convertible_to<size_t>;
}
size_t hashOf(const T& v) { return v.hash(); }
template <class T>
size_t hashOf(const std::optional<T>& v) {
  return v ? combine(1, hashOf(*v)) : 0x6e756c6c;
}
template <class T>
size_t hashOf(const QList<T>& v) {
  size_t h = 0x5b5d;
  for (const auto& item : v) h = combine(h, hashOf(item));
  return h;
}

// The hash of a record: its type name, then every field in order.
template <class... T>
size_t hashAll(std::string_view type, const T&... fields) {
  size_t h = qHash(QByteArrayView(type.data(), static_cast<qsizetype>(type.size())));
  ((h = combine(h, hashOf(fields))), ...);
  return h;
}

// A double as the app prints it: shortest round-trip digits, always with a
// fraction or exponent ("1.0", "1.7777777777777777").
QString doubleText(double v);
// "2018-10-10 20:19:24.000Z" (UTC) or without the "Z" for local times.
QString dateTimeText(const QDateTime& v);
// "0:01:05.000000".
QString durationText(std::chrono::milliseconds v);

inline QString textOf(const QString& v) { return v; }
inline QString textOf(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString textOf(int64_t v) { return QString::number(v); }
inline QString textOf(double v) { return doubleText(v); }
inline QString textOf(const QDateTime& v) { return dateTimeText(v); }
inline QString textOf(const QUrl& v) { return v.toString(); }
inline QString textOf(std::chrono::milliseconds v) { return durationText(v); }
inline QString textOf(char32_t v) { return QString::number(static_cast<uint32_t>(v)); }
template <class E>
requires std::is_enum_v<E> QString textOf(E v);
template <class T>
requires requires(const T& t) {
  { t.toString() } -> std::convertible_to<QString>;
}
QString textOf(const T& v);
template <class T>
QString textOf(const std::optional<T>& v);
template <class T>
QString textOf(const QList<T>& v);

// Enums print through a toString(E) beside them.
template <class E>
requires std::is_enum_v<E> QString textOf(E v) { return toString(v); }
template <class T>
requires requires(const T& t) {
  { t.toString() } -> std::convertible_to<QString>;
}
QString textOf(const T& v) { return v.toString(); }
template <class T>
QString textOf(const std::optional<T>& v) {
  return v ? textOf(*v) : QStringLiteral("null");
}
template <class T>
QString textOf(const QList<T>& v) {
  QString out = QStringLiteral("[");
  for (qsizetype i = 0; i < v.size(); ++i) {
    if (i) out += QStringLiteral(", ");
    out += textOf(v[i]);
  }
  return out + QLatin1Char(']');
}

// Builds "Type(a: 1, b: x)".
class TextForm {
 public:
  explicit TextForm(QStringView type) : out_(type.toString() + QLatin1Char('(')) {}
  template <class T>
  TextForm& add(QStringView name, const T& v) {
    if (!first_) out_ += QStringLiteral(", ");
    first_ = false;
    out_ += name;
    out_ += QStringLiteral(": ");
    out_ += textOf(v);
    return *this;
  }
  QString str() const { return out_ + QLatin1Char(')'); }

 private:
  QString out_;
  bool first_ = true;
};

}  // namespace plovix::value
