/*
 * Builds the bytes and content type of a request's body from text, key/value pairs, JSON or
 * multipart data. Each named factory hands its encoded input to bytes(), the one place that marks
 * a body as present, so even a body of zero bytes made there is not isEmpty(). Form bodies reuse
 * the query encoding.
 */
#include "platform/http/body.h"

#include <QRandomGenerator>

namespace platform::http {

QByteArray encodeQueryComponent(const QString& text) {
  static const char hex[] = "0123456789ABCDEF";
  const QByteArray utf8 = text.toUtf8();
  QByteArray out;
  // Room for the worst case, where every byte becomes a three-character escape.
  out.reserve(utf8.size() * 3);
  for (char ch : utf8) {
    // Where char is signed, a byte from 0x80 up would be negative and c >> 4 would index before
    // the table.
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out.append(ch);
    } else if (c == ' ') {
      out.append('+');
    } else {
      // An é is C3 A9 in UTF-8 and becomes %C3%A9.
      out.append('%');
      out.append(hex[c >> 4]);
      out.append(hex[c & 0xF]);
    }
  }
  return out;
}

QByteArray encodeQuery(const QueryParameters& parameters) {
  QByteArray out;
  for (const auto& [key, value] : parameters) {
    // Each pair adds at least "=", so out is empty only before the first one.
    if (!out.isEmpty()) out.append('&');
    out.append(encodeQueryComponent(key));
    out.append('=');
    out.append(encodeQueryComponent(value));
  }
  return out;
}

RequestBody RequestBody::bytes(QByteArray data, QByteArray contentType) {
  RequestBody body;
  body.present_ = true;
  body.data_ = std::move(data);
  body.contentType_ = std::move(contentType);
  return body;
}

RequestBody RequestBody::json(QByteArray encoded) {
  return bytes(std::move(encoded), "application/json");
}

RequestBody RequestBody::text(const QString& text, QByteArray contentType) {
  return bytes(text.toUtf8(), std::move(contentType));
}

RequestBody RequestBody::form(const QueryParameters& fields) {
  return bytes(encodeQuery(fields), "application/x-www-form-urlencoded");
}

namespace {
// Quotes and line breaks would end the header parameter early.
QByteArray dispositionValue(const QString& text) {
  QByteArray out = text.toUtf8();
  out.replace("\"", "%22");
  out.replace("\r", "%0D");
  out.replace("\n", "%0A");
  return out;
}
}  // namespace

RequestBody RequestBody::multipart(const FormData& data) {
  // Two random 64-bit numbers make it improbable that the content holds the boundary.
  QByteArray boundary = "plovix-" +
                        QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
                        QByteArray::number(QRandomGenerator::global()->generate64(), 16);
  QByteArray out;
  for (const auto& [name, value] : data.fields) {
    out += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" +
           dispositionValue(name) + "\"\r\n\r\n";
    // The line break after the value belongs to the next boundary, not to the value.
    out += value.toUtf8() + "\r\n";
  }
  for (const auto& [name, file] : data.files) {
    out += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" +
           dispositionValue(name) + "\"; filename=\"" + dispositionValue(file.filename) +
           "\"\r\nContent-Type: " + file.contentType + "\r\n\r\n";
    out += file.bytes + "\r\n";
  }
  out += "--" + boundary + "--\r\n";
  return bytes(std::move(out), "multipart/form-data; boundary=" + boundary);
}

}  // namespace platform::http
