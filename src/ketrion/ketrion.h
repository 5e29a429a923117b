#pragma once

// The client factory and the client. The factory visits the service's web
// root for the cookies an anonymous browser gets there, lays the session's
// "ct0" and "auth_token" over them and builds one configured client; every
// operation group of that client shares its one HTTP client, cookie jar and
// default headers. Hosts and the bearer token come from its settings.

#include "ketrion/api/initial_state_api.h"
#include "ketrion/api/media.h"
#include "ketrion/api/post.h"
#include "ketrion/api/rest.h"
#include "ketrion/api/tweet_api.h"
#include "ketrion/api/user_api.h"
#include "ketrion/gen/ketrion_generated.h"
#include "ketrion/service_settings.h"
#include "platform/http/cookie_jar.h"

#include <QCoroTask>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

namespace ketrion {

class KetrionClient {
 public:
  KetrionClient(std::shared_ptr<gen::KetrionGenerated> root,
                std::shared_ptr<const OperationTable> placeholder, ServiceSettings service);

  api::TweetApiUtils getTweetApi() const { return {root_->getTweetApi(), placeholder_}; }
  api::UserApiUtils getUserApi() const { return {root_->getUserApi(), placeholder_}; }
  api::UserListApiUtils getUserListApi() const { return {root_->getUserListApi(), placeholder_}; }
  api::PostApiUtils getPostApi() const { return {root_->getPostApi(), placeholder_}; }
  api::V11PostApiUtils getV11PostApi() const {
    return api::V11PostApiUtils(root_->getV11PostApi());
  }
  api::V20GetApiUtils getV20GetApi() const { return api::V20GetApiUtils(root_->getV20GetApi()); }
  api::MediaApiUtils getMediaApi() const;
  api::InitialStateApi getInitialStateApi() const;

  gen::KetrionGenerated& generated() const { return *root_; }
  const OperationTable& placeholder() const { return *placeholder_; }
  const ServiceSettings& service() const { return service_; }

 private:
  std::shared_ptr<gen::KetrionGenerated> root_;
  std::shared_ptr<const OperationTable> placeholder_;
  ServiceSettings service_;
};

class Ketrion {
 public:
  Ketrion() = default;
  explicit Ketrion(ServiceSettings service) : service(std::move(service)) {}

  static constexpr const char* kDefaultUserAgent =
      "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/112.0.0.0 "
      "Safari/537.36";
  // The characters of the random "ct0" of the root visit.
  static const std::vector<std::string> charset;

  ServiceSettings service;
  std::string language = "en";
  std::string userAgent = kDefaultUserAgent;
  // Time-outs run on this clock (the real one when null).
  platform::Clock* clock = nullptr;
  // An answer, however it trickles in, is complete within this or fails as a time-out.
  platform::Duration requestDeadline = std::chrono::seconds(90);
  // A larger answer fails unread.
  qint64 maxAnswerBytes = qint64(64) * 1024 * 1024;

  // The web root and the signed-in home page.
  QUrl base() const;
  QUrl home() const;

  QCoro::Task<KetrionClient> getClient2(std::string cookies, std::string placeholderText) const;
  QCoro::Task<KetrionClient> getClientFromCookies(std::string placeholderText,
                                                  std::string authToken, std::string ct0) const;
  QCoro::Task<KetrionClient> getKetrionClient(
      std::string placeholderText,
      std::vector<std::shared_ptr<platform::http::Interceptor>> interceptors) const;
  QCoro::Task<OperationTable> getPlaceholder(std::string text) const;
  QCoro::Task<std::shared_ptr<platform::http::CookieJar>> getCookieJar() const;
};

}  // namespace ketrion
