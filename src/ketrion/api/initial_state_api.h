#pragma once

// Reads the signed-in user and the session from the service's home page,
// fetched with the session's cookies.

#include "ketrion/model/initial_state.h"
#include "platform/http/http_client.h"

#include <QCoroTask>
#include <QUrl>

namespace ketrion::api {

class InitialStateApi {
 public:
  // The page's own browser identity, apart from the API requests'.
  static constexpr const char* kUserAgent =
      "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/113.0.0.0 "
      "Safari/537.36";

  InitialStateApi(platform::http::HttpClient httpClient, QUrl home)
      : httpClient_(std::move(httpClient)), home_(std::move(home)) {}

  QCoro::Task<std::shared_ptr<const InitialStateApiUtilsResponse>> getHome() const {
    return getInitialState(home_);
  }
  QCoro::Task<std::shared_ptr<const InitialStateApiUtilsResponse>> getInitialState(QUrl uri) const;
  QCoro::Task<platform::http::Response> request(QUrl uri) const;

 private:
  platform::http::HttpClient httpClient_;
  QUrl home_;
};

}  // namespace ketrion::api
