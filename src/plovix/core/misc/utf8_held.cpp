/*
 * Turns texts, numbers and lists into compact bytes and back, and lays several held fields out in
 * one block. The writer appends to one buffer that take() hands over; the reader only moves
 * forward, so values must be read in the order they were written. Sizes read from the bytes are
 * clamped to what is left, so cut bytes give shorter values, not reads past the end.
 */
#include "plovix/core/misc/utf8_held.h"

#include <algorithm>

namespace plovix::value {

void Utf8Writer::text(const QString& v) {
  const QByteArray bytes = v.toUtf8();
  number(bytes.size());
  out_.append(bytes);
}

void Utf8Writer::number(int64_t v) {
  // Zigzag, then seven bits a byte: lengths and counts take one byte.
  auto u = (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
  // Values from -64 to 63 fit one byte: 1 becomes 2 and -1 becomes 1, while 64 becomes 128,
  // written as 0x80 0x01.
  while (u >= 0x80) {
    out_.append(static_cast<char>((u & 0x7f) | 0x80));
    u >>= 7;
  }
  out_.append(static_cast<char>(u));
}

void Utf8Writer::raw(QByteArrayView v) { out_.append(v); }

QByteArray Utf8Writer::take() {
  out_.squeeze();
  return std::move(out_);
}

int64_t Utf8Reader::number() {
  uint64_t u = 0;
  // With no bytes left the result is 0; the shift bound ends a run of continuation bytes after
  // ten.
  for (int shift = 0; at_ < end_ && shift < 64; shift += 7) {
    const auto byte = static_cast<unsigned char>(*at_++);
    u |= static_cast<uint64_t>(byte & 0x7f) << shift;
    if (!(byte & 0x80)) break;
  }
  return static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
}

QString Utf8Reader::text() {
  const int64_t written = number();
  const auto size = std::clamp<int64_t>(written, 0, end_ - at_);
  QString v = QString::fromUtf8(at_, static_cast<qsizetype>(size));
  at_ += size;
  return v;
}

// The view points into the reader's bytes, so it must not outlive them.
QByteArrayView Utf8Reader::raw(int64_t size) {
  const auto n = static_cast<qsizetype>(std::clamp<int64_t>(size, 0, end_ - at_));
  const QByteArrayView v(at_, n);
  at_ += n;
  return v;
}

qsizetype Utf8Reader::count() {
  // The count goes into reserve(), so the clamp keeps a bad number from asking for huge room.
  const int64_t written = number();
  return static_cast<qsizetype>(std::clamp<int64_t>(written, 0, end_ - at_));
}

void write(Utf8Writer& out, const QList<QString>& v) {
  out.number(v.size());
  for (const QString& item : v) out.text(item);
}

QList<QString> read(Utf8Reader& in, std::type_identity<QList<QString>>) {
  const qsizetype n = in.count();
  QList<QString> v;
  v.reserve(n);
  for (qsizetype i = 0; i < n; ++i) v.append(in.text());
  return v;
}

QByteArray packUtf8(const QString& v) {
  // The conversion makes room for three bytes a unit.
  QByteArray bytes = v.toUtf8();
  bytes.squeeze();
  return bytes;
}

QString unpackUtf8(QByteArrayView bytes, std::type_identity<QString>) {
  return QString::fromUtf8(bytes);
}

QByteArray presentEmptyBytes() { return QByteArray::fromRawData("", 0); }

Utf8Pack::Utf8Pack(std::initializer_list<QByteArray> parts) {
  // Up to the last part that holds a value: the rest read as none.
  int kept = 0, index = 0;
  for (const QByteArray& part : parts) {
    ++index;
    if (!part.isNull()) kept = index;
  }
  if (kept == 0) return;
  Utf8Writer out;
  for (const QByteArray& part : parts) {
    // Parts "ab", none, "" and none give kept = 3 and the tags 3, 0, 1; the fourth is not written.
    if (kept-- == 0) break;
    out.number(part.isNull() ? 0 : part.size() + 1);
    out.raw(part);
  }
  bytes_ = out.take();
}

QByteArrayView Utf8Pack::view(int index, bool& none) const {
  Utf8Reader in(bytes_);
  none = true;
  for (int i = 0; !in.atEnd(); ++i) {
    const int64_t tag = in.number();
    const QByteArrayView part = in.raw(tag > 0 ? tag - 1 : 0);
    if (i == index) {
      none = tag <= 0;
      return part;
    }
  }
  // An index past the last written part reads as none, which restores the parts left out at the
  // end.
  return {};
}

QByteArray Utf8Pack::part(int index) const {
  bool none = true;
  const QByteArrayView bytes = view(index, none);
  if (none) return {};
  return bytes.isEmpty() ? presentEmptyBytes() : bytes.toByteArray();
}

}  // namespace plovix::value
