#pragma once
// Request bodies and the hand-made query encoding: letters, digits, "-",
// ".", "_" and "~" stay, a space becomes "+", every other UTF-8 byte a
// percent escape, so values arrive byte for byte as given.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace platform::http {

using QueryParameters = QList<QPair<QString, QString>>;

QByteArray encodeQueryComponent(const QString& text);
// key=value pairs joined by "&", in the given order.
QByteArray encodeQuery(const QueryParameters& parameters);

struct MultipartFile {
  QByteArray bytes;
  QString filename;
  QByteArray contentType = "application/octet-stream";
};

struct FormData {
  QueryParameters fields;
  QList<QPair<QString, MultipartFile>> files;
};

class RequestBody {
 public:
  RequestBody() = default;
  static RequestBody bytes(QByteArray data, QByteArray contentType);
  // Already encoded JSON text (our JSON writer keeps key order).
  static RequestBody json(QByteArray encoded);
  static RequestBody text(const QString& text,
                          QByteArray contentType = "text/plain; charset=utf-8");
  static RequestBody form(const QueryParameters& fields);
  // The boundary is fixed here, so a retried request sends the same bytes.
  static RequestBody multipart(const FormData& data);

  bool isEmpty() const { return !present_; }
  const QByteArray& data() const { return data_; }
  const QByteArray& contentType() const { return contentType_; }

 private:
  bool present_ = false;
  QByteArray data_;
  QByteArray contentType_;
};

}  // namespace platform::http
