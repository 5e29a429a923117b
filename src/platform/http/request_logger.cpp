/*
 * Prints each request, each answer and, when asked, each error as a framed block of text. The
 * hooks collect the address and optional header lines, headerLines() replaces the credential
 * values, and box() cuts the lines to width and hands them one by one to the print callback. The
 * hooks only read the request and the answer.
 */
#include "platform/http/request_logger.h"

#include "platform/logging/logger.h"

namespace platform::http {

RequestLogger::RequestLogger(RequestLoggerOptions options) : options_(std::move(options)) {
  if (!options_.print)
    options_.print = [](const QString& line) {
      Logger::get(QStringLiteral("RequestLogger")).info(line);
    };
  // With at least 20, box() has 18 or more characters per row; a step of zero would keep its loop
  // from ending.
  options_.width = std::max(options_.width, 20);
}

bool RequestLogger::isSecretHeader(const QByteArray& name) {
  for (const char* secret :
       {"cookie", "set-cookie", "authorization", "x-csrf-token", "x-guest-token"}) {
    if (Headers::sameName(name, secret)) return true;
  }
  return false;
}

QStringList RequestLogger::headerLines(const Headers& headers) const {
  QStringList lines;
  for (const auto& [name, value] : headers.entries()) {
    const QString shown =
        isSecretHeader(name) ? QStringLiteral("<redacted>") : QString::fromUtf8(value);
    lines << QString::fromLatin1(name) + QStringLiteral(": ") + shown;
  }
  return lines;
}

void RequestLogger::box(const QString& title, const QStringList& lines) const {
  const int inner = options_.width - 2;
  options_.print(QStringLiteral("╔╣ ") + title + QLatin1Char(' ') +
                 QString(std::max(0, inner - static_cast<int>(title.size()) - 3), QChar(0x2550)));
  for (const QString& line : lines) {
    // At width 90 a row holds 88 characters, so a line of 200 takes rows of 88, 88 and 24. The at
    // == 0 test gives an empty line one row.
    for (qsizetype at = 0; at < line.size() || at == 0; at += inner) {
      options_.print(QStringLiteral("║ ") + line.mid(at, inner));
      if (line.isEmpty()) break;
    }
  }
  options_.print(QStringLiteral("╚") + QString(options_.width - 1, QChar(0x2550)));
}

void RequestLogger::onRequest(Request& request) {
  QStringList lines{request.url().toString(QUrl::RemoveUserInfo | QUrl::FullyEncoded)};
  if (options_.requestHeaders) lines += headerLines(request.headers);
  box(QStringLiteral("Request ║ ") + QString::fromLatin1(request.method), lines);
}

void RequestLogger::onResponse(Response& response) {
  QStringList lines{response.request.url().toString(QUrl::RemoveUserInfo | QUrl::FullyEncoded)};
  if (options_.responseHeaders) lines += headerLines(response.headers);
  box(QStringLiteral("Response ║ %1 ║ Status: %2 %3")
          .arg(QString::fromLatin1(response.request.method))
          .arg(response.statusCode)
          .arg(response.statusMessage),
      lines);
}

void RequestLogger::onError(const HttpException& error) {
  if (!options_.errors) return;
  // what() already names the method, the address without its query and any status, so none is
  // added here.
  box(QStringLiteral("Error ║ ") + errorKindName(error.kind()), {QString::fromUtf8(error.what())});
}

}  // namespace platform::http
