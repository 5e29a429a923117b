#pragma once

// The authentication interceptors of the client's chain. Each reads the
// security list a request declares under "secure" in its extra map and
// writes headers (or query parameters) from its own table; HeaderAuth
// derives the CSRF, guest-token and auth-type headers from the cookie header
// the cookie manager has just written.

#include "ketrion/auth/security.h"
#include "platform/http/interceptor.h"

#include <QMetaType>

#include <functional>
#include <map>
#include <string>

Q_DECLARE_METATYPE(ketrion::SecurityList)

namespace ketrion {

// Stores the list under "secure" in the request's extra map.
void setSecurity(platform::http::Request& request, SecurityList list);

using EntryTest = std::function<bool(const SecurityEntry&)>;

// The entries of the request's list that pass the test; empty when the
// request declares none. Throws TypeError when "secure" holds anything but a
// security list.
SecurityList authInfoOf(const platform::http::Request& request, const EntryTest& test);

class AuthInterceptor : public platform::http::Interceptor {
 public:
  static SecurityList getAuthInfo(const platform::http::Request& request, const EntryTest& test) {
    return authInfoOf(request, test);
  }
};

class ApiKeyAuthInterceptor final : public AuthInterceptor {
 public:
  KeyTable apiKeys;

 protected:
  void onRequest(platform::http::Request& request) override;
};

class BearerAuthInterceptor final : public AuthInterceptor {
 public:
  KeyTable tokens;

 protected:
  void onRequest(platform::http::Request& request) override;
};

class OAuthInterceptor final : public AuthInterceptor {
 public:
  KeyTable tokens;

 protected:
  void onRequest(platform::http::Request& request) override;
};

struct BasicAuthInfo {
  std::string username;
  std::string password;
};

class BasicAuthInterceptor final : public AuthInterceptor {
 public:
  std::map<std::string, BasicAuthInfo> authInfo;

 protected:
  void onRequest(platform::http::Request& request) override;
};

class HeaderAuth final : public platform::http::Interceptor {
 public:
  static SecurityList getAuthInfo(const platform::http::Request& request, const EntryTest& test) {
    return authInfoOf(request, test);
  }

 protected:
  void onRequest(platform::http::Request& request) override;
};

}  // namespace ketrion
