/*
 * Puts credentials on outgoing requests. setSecurity stores a list of security entries in the
 * request's extra data; each interceptor then selects the entries of its kind and turns them into
 * header or query changes. The list must therefore be stored before the interceptors run, and a
 * request without one yields no entries.
 */
#include "ketrion/auth/interceptors.h"

#include "ketrion/util/errors.h"

namespace ketrion {

namespace http = platform::http;

namespace {

constexpr auto kSecure = "secure";

// A missing key reads as an empty string, so the type tests below are simply false for an entry
// that lacks the field.
std::string field(const SecurityEntry& e, const char* key) {
  auto it = e.find(key);
  return it == e.end() ? std::string() : it->second;
}

QByteArray bytes(const std::string& s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// A query edit overwrites every pair with its key and appends a pair only when none matched:
// setting a to 9 in a=1, b=2, a=3 gives a=9, b=2, a=9.
void applyEdits(http::Request& request, const std::vector<AuthEdit>& edits) {
  for (auto& e : edits) {
    if (e.where == AuthEdit::Where::Header) {
      request.headers.set(bytes(e.name), bytes(e.value));
      continue;
    }
    const QString key = QString::fromStdString(e.name);
    const QString value = QString::fromStdString(e.value);
    bool replaced = false;
    for (auto& [k, v] : request.query) {
      if (k == key) {
        v = value;
        replaced = true;
      }
    }
    if (!replaced) request.query.append({key, value});
  }
}

// "Authorization: Bearer <token>" from the first entry with a stored token.
std::vector<AuthEdit> firstToken(const SecurityList& entries, const KeyTable& table) {
  for (auto& e : entries) {
    auto it = table.find(field(e, "name"));
    if (it != table.end())
      return {{AuthEdit::Where::Header, "Authorization", "Bearer " + it->second}};
  }
  return {};
}

}  // namespace

void setSecurity(http::Request& request, SecurityList list) {
  // Storing a second list replaces the first; the two are not merged.
  request.extra.insert(QString::fromLatin1(kSecure), QVariant::fromValue(std::move(list)));
}

SecurityList authInfoOf(const http::Request& request, const EntryTest& test) {
  auto it = request.extra.constFind(QString::fromLatin1(kSecure));
  if (it == request.extra.constEnd()) return {};
  // The type is compared exactly because QVariant's value() returns a default-constructed list
  // when it cannot convert, which would look like a request without security.
  if (it->metaType() != QMetaType::fromType<SecurityList>())
    throw TypeError("the request's \"secure\" entry is not a list of security entries");
  SecurityList out;
  for (auto& e : it->value<SecurityList>())
    if (test(e)) out.push_back(e);
  return out;
}

void ApiKeyAuthInterceptor::onRequest(http::Request& request) {
  auto entries = getAuthInfo(request, [](auto& e) { return field(e, "type") == "apiKey"; });
  applyEdits(request, apiKeyEdits(entries, apiKeys));
}

void BearerAuthInterceptor::onRequest(http::Request& request) {
  // Only the type is tested, so entries with the basic scheme reach bearerEdits too.
  auto entries = getAuthInfo(request, [](auto& e) { return field(e, "type") == "http"; });
  applyEdits(request, bearerEdits(entries, tokens));
}

void OAuthInterceptor::onRequest(http::Request& request) {
  auto entries = getAuthInfo(request, [](auto& e) {
    auto type = field(e, "type");
    return type == "oauth" || type == "oauth2";
  });
  applyEdits(request, firstToken(entries, tokens));
}

void BasicAuthInterceptor::onRequest(http::Request& request) {
  auto entries = getAuthInfo(request, [](auto& e) {
    auto type = field(e, "type");
    return (type == "http" && field(e, "scheme") == "basic") || type == "basic";
  });
  // The first entry with stored credentials wins and ends the search; names without any are
  // skipped. User "a" with password "b" gives "a:b", sent as "Basic YTpi".
  for (auto& e : entries) {
    auto it = authInfo.find(field(e, "name"));
    if (it == authInfo.end()) continue;
    const QByteArray pair = bytes(it->second.username + ":" + it->second.password);
    request.headers.set("Authorization", "Basic " + pair.toBase64());
    return;
  }
}

void HeaderAuth::onRequest(http::Request& request) {
  // The cookie is read from the request itself, so it must already be set when this runs; without
  // one, headerAuthEdits gets an empty optional.
  auto cookie = request.headers.value("cookie");
  auto entries = getAuthInfo(request, [](auto& e) { return field(e, "type") == "http"; });
  std::optional<std::string> header;
  if (cookie) header = cookie->toStdString();
  applyEdits(request, headerAuthEdits(entries, header));
}

}  // namespace ketrion
