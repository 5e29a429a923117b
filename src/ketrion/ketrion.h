#pragma once

// The client factory and the client. The factory visits the service's web
// root for the cookies an anonymous browser gets there, lays the session's
// "ct0" and "auth_token" over them and builds one configured client; every
// operation group of that client shares its one HTTP client, cookie jar and
// default headers.

#include "ketrion/api/initial_state_api.h"
#include "ketrion/api/media.h"
#include "ketrion/api/post.h"
#include "ketrion/api/rest.h"
#include "ketrion/api/tweet_api.h"
#include "ketrion/api/user_api.h"
#include "ketrion/gen/ketrion_generated.h"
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
                std::shared_ptr<const OperationTable> placeholder, QString webOrigin,
                QString uploadOrigin);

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

 private:
  std::shared_ptr<gen::KetrionGenerated> root_;
  std::shared_ptr<const OperationTable> placeholder_;
  QString webOrigin_;
  QString uploadOrigin_;
};

class Ketrion {
 public:
  // The web client's bearer token: public, but still a key; never logged.
  static const char* const kDefaultBearerToken;
  static constexpr const char* kDefaultUserAgent =
      "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/112.0.0.0 "
      "Safari/537.36";
  // The characters of the random "ct0" of the root visit.
  static const std::vector<std::string> charset;

  std::string language = "en";
  std::string bearerToken = kDefaultBearerToken;
  std::string userAgent = kDefaultUserAgent;
  // Scheme and host of the service's web pages and of its upload host; tests
  // point both at a local server over http.
  QString webOrigin = QStringLiteral("https://x.com");
  QString uploadOrigin = QStringLiteral("https://upload.x.com");
  // Time-outs run on this clock (the real one when null).
  platform::Clock* clock = nullptr;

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
