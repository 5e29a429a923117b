/*
 * Builds the security entries a request declares and turns them into header or query edits. An
 * entry carries no secret: its "name" is the key under which the caller's table holds the value,
 * and its "keyName" is what the value is sent as. The API-key and bearer functions join entries
 * with a table, while the cookie function takes its values from the cookie header and needs the
 * entries only to see whether bearer authentication is declared.
 */
#include "ketrion/auth/security.h"

namespace ketrion {

SecurityList securityList() {
  auto apiKey = [](const char* name, const char* keyName, const char* where) {
    return SecurityEntry{
        {"type", "apiKey"}, {"name", name}, {"keyName", keyName}, {"where", where}};
  };
  // headerAuthEdits looks for the last entry by its name, "BearerAuth", and bearerEdits by its
  // scheme, so changing either text here switches off the headers that depend on it.
  return {apiKey("ClientLanguage", "x-twitter-client-language", "header"),
          apiKey("CookieCt0", "ct0", ""),
          apiKey("ActiveUser", "x-twitter-active-user", "header"),
          apiKey("UserAgent", "user-agent", "header"),
          apiKey("CookieAuthToken", "auth_token", ""),
          apiKey("AuthType", "x-twitter-auth-type", "header"),
          apiKey("CsrfToken", "x-csrf-token", "header"),
          apiKey("GuestToken", "x-guest-token", "header"),
          {{"type", "http"}, {"name", "BearerAuth"}, {"scheme", "bearer"}}};
}

namespace {
std::string get(const SecurityEntry& e, const char* key) {
  auto it = e.find(key);
  return it == e.end() ? std::string() : it->second;
}
}  // namespace

// Edits follow the order of the entries, not of the table. With {"UserAgent": "x"} as the table,
// the UserAgent entry yields the header "user-agent: x"; entries without a stored value are
// skipped.
std::vector<AuthEdit> apiKeyEdits(const SecurityList& entries, const KeyTable& table) {
  std::vector<AuthEdit> out;
  for (auto& e : entries) {
    if (get(e, "type") != "apiKey") continue;
    auto it = table.find(get(e, "name"));
    if (it == table.end()) continue;
    // Only "query" selects the query string; any other "where" ends up as a header.
    auto where = get(e, "where") == "query" ? AuthEdit::Where::Query : AuthEdit::Where::Header;
    out.push_back({where, get(e, "keyName"), it->second});
  }
  return out;
}

std::vector<AuthEdit> bearerEdits(const SecurityList& entries, const KeyTable& table) {
  for (auto& e : entries) {
    // A bearer entry without a stored token does not end the search, so a later one can still
    // supply the header. At most one edit comes back.
    if (get(e, "type") != "http" || get(e, "scheme") != "bearer") continue;
    auto it = table.find(get(e, "name"));
    if (it != table.end())
      return {{AuthEdit::Where::Header, "Authorization", "Bearer " + it->second}};
  }
  return {};
}

// With BearerAuth declared, "ct0=abc; gt=12" gives x-csrf-token "abc" and x-guest-token "12".
// Without "gt" the guest token gives way to the auth-type header, so the two never appear
// together.
std::vector<AuthEdit> headerAuthEdits(const SecurityList& entries,
                                      const std::optional<std::string>& cookieHeader) {
  if (!cookieHeader) return {};
  bool bearer = false;
  for (auto& e : entries)
    bearer = bearer || (get(e, "type") == "http" && get(e, "name") == "BearerAuth");
  if (!bearer) return {};

  // The value runs from the first "=" to the second (a value holding "=" is cut there).
  auto valueOf = [&](std::string_view name) -> std::optional<std::string> {
    std::string_view rest = *cookieHeader;
    while (true) {
      size_t end = rest.find("; ");
      std::string_view piece = rest.substr(0, end);
      size_t eq = piece.find('=');
      // The whole name must match, and the first matching cookie wins. A piece without "=" is
      // compared in full and counts as present with an empty value.
      if (piece.substr(0, eq) == name) {
        if (eq == std::string_view::npos) return std::string();
        auto value = piece.substr(eq + 1);
        return std::string(value.substr(0, value.find('=')));
      }
      if (end == std::string_view::npos) return std::nullopt;
      rest.remove_prefix(end + 2);
    }
  };
  std::vector<AuthEdit> out;
  auto gt = valueOf("gt");
  if (auto ct0 = valueOf("ct0")) out.push_back({AuthEdit::Where::Header, "x-csrf-token", *ct0});
  if (gt) {
    out.push_back({AuthEdit::Where::Header, "x-guest-token", *gt});
  } else {
    out.push_back({AuthEdit::Where::Header, "x-twitter-auth-type", "OAuth2Session"});
  }
  return out;
}

}  // namespace ketrion
