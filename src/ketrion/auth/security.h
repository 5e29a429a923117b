#pragma once

// The security entries every operation declares, and what the
// authentication interceptors make of them.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ketrion {

using SecurityEntry = std::map<std::string, std::string>;
using SecurityList = std::vector<SecurityEntry>;

// The nine entries, in their fixed order, built anew on every call.
SecurityList securityList();

// One change an interceptor makes to a request.
struct AuthEdit {
  enum class Where { Header, Query } where = Where::Header;
  std::string name;
  std::string value;
};

using KeyTable = std::map<std::string, std::string>;

std::vector<AuthEdit> apiKeyEdits(const SecurityList& entries, const KeyTable& table);
// "Authorization" from the first bearer entry with a stored token.
std::vector<AuthEdit> bearerEdits(const SecurityList& entries, const KeyTable& table);
// The CSRF, guest-token and auth-type headers derived from the cookie header.
std::vector<AuthEdit> headerAuthEdits(const SecurityList& entries,
                                      const std::optional<std::string>& cookieHeader);

}  // namespace ketrion
