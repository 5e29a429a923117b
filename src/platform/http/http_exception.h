#pragma once
// The one transport failure type. It carries the request and, when there was
// an answer, its status, headers and body; its text never holds a header.

#include "platform/http/request.h"

#include <exception>
#include <optional>
#include <string>

namespace platform::http {

enum class HttpErrorKind {
  connectionTimeout,
  receiveTimeout,
  badResponse,  // a status the status check rejected
  cancel,
  connectionError,  // socket, DNS, refused, TLS failures
  parse,            // an answer that could not be decoded
  tooLarge,         // an answer over the size cap, dropped unread
  unknown,
};

class HttpException : public std::exception {
 public:
  HttpException(HttpErrorKind kind, QString message, Request request,
                std::optional<Response> response = {}, std::exception_ptr cause = {});

  HttpErrorKind kind() const { return kind_; }
  bool isTimeout() const {
    return kind_ == HttpErrorKind::connectionTimeout || kind_ == HttpErrorKind::receiveTimeout;
  }
  const QString& message() const { return message_; }
  const Request& request() const { return request_; }
  const std::optional<Response>& response() const { return response_; }
  int statusCode() const { return response_ ? response_->statusCode : 0; }
  std::exception_ptr cause() const { return cause_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  HttpErrorKind kind_;
  QString message_;
  Request request_;
  std::optional<Response> response_;
  std::exception_ptr cause_;
  std::string what_;
};

QString errorKindName(HttpErrorKind kind);

}  // namespace platform::http
