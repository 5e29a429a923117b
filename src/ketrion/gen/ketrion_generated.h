#pragma once

// The generated API root: the HTTP client with its authentication
// interceptors and the serializer registry. Its getters hand out new
// operation groups that share both.

#include "ketrion/gen/post_api.h"
#include "ketrion/gen/rest_api.h"

namespace platform {
class Clock;
}

namespace ketrion::gen {

class KetrionGenerated {
 public:
  // `apiBase`: the service's web origin followed by "/i/api".
  explicit KetrionGenerated(QString apiBase, platform::Clock* clock = nullptr);

  http::HttpClient& httpClient() { return httpClient_; }
  const http::HttpClient& httpClient() const { return httpClient_; }
  const kg::Serializers& serializers() const { return *serializers_; }

  // Store into the first interceptor of that kind; nothing without one.
  void setBearerAuth(const std::string& name, const std::string& token);
  void setApiKey(const std::string& name, const std::string& value);

  TweetApi getTweetApi() const { return {httpClient_, *serializers_}; }
  PostApi getPostApi() const { return {httpClient_, *serializers_}; }
  UserApi getUserApi() const { return {httpClient_, *serializers_}; }
  UserListApi getUserListApi() const { return {httpClient_, *serializers_}; }
  V11PostApi getV11PostApi() const { return {httpClient_, *serializers_}; }
  V20GetApi getV20GetApi() const { return {httpClient_, *serializers_}; }

 private:
  http::HttpClient httpClient_;
  const kg::Serializers* serializers_;
};

}  // namespace ketrion::gen
