/*
 * Sets up the HTTP client with its four authentication interceptors and lets credentials be stored
 * in them afterwards. The interceptors start with empty tables; the setters find theirs by type in
 * the client's list.
 */
#include "ketrion/gen/ketrion_generated.h"

#include "ketrion/auth/interceptors.h"

namespace ketrion::gen {

namespace {
http::HttpOptions rootOptions(QString apiBase) {
  http::HttpOptions options;
  options.baseUrl = std::move(apiBase);
  options.connectTimeout = std::chrono::seconds(5);
  options.receiveTimeout = std::chrono::seconds(3);
  return options;
}

// The pointer is borrowed from the list's shared pointer, so it must not be kept beyond the
// interceptor's stay there.
template <class I>
I* first(http::HttpClient& httpClient) {
  for (auto& i : httpClient.interceptors())
    if (auto* hit = dynamic_cast<I*>(i.get())) return hit;
  return nullptr;
}
}  // namespace

KetrionGenerated::KetrionGenerated(QString apiBase, platform::Clock* clock)
    : httpClient_(rootOptions(std::move(apiBase)), clock),
      serializers_(&kg::standardSerializers()) {
  httpClient_.interceptors().push_back(std::make_shared<OAuthInterceptor>());
  httpClient_.interceptors().push_back(std::make_shared<BasicAuthInterceptor>());
  httpClient_.interceptors().push_back(std::make_shared<BearerAuthInterceptor>());
  httpClient_.interceptors().push_back(std::make_shared<ApiKeyAuthInterceptor>());
}

// A second call with the same name replaces the token. The name must equal an entry's "name" in
// securityList, such as "BearerAuth", for bearerEdits to match it.
void KetrionGenerated::setBearerAuth(const std::string& name, const std::string& token) {
  if (auto* bearer = first<BearerAuthInterceptor>(httpClient_)) bearer->tokens[name] = token;
}

void KetrionGenerated::setApiKey(const std::string& name, const std::string& value) {
  if (auto* keys = first<ApiKeyAuthInterceptor>(httpClient_)) keys->apiKeys[name] = value;
}

}  // namespace ketrion::gen
