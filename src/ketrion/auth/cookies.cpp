#include "ketrion/auth/cookies.h"

#include "ketrion/util/errors.h"

#include <algorithm>
#include <random>
#include <regex>
#include <stdexcept>

namespace ketrion {

namespace {

std::vector<std::string> split(std::string_view s, std::string_view sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = s.find(sep, start);
    if (at == std::string_view::npos) {
      out.emplace_back(s.substr(start));
      return out;
    }
    out.emplace_back(s.substr(start, at - start));
    start = at + sep.size();
  }
}

}  // namespace

CookiePairs parseCookieString(std::string_view cookies) {
  CookiePairs out;
  for (auto& piece : split(cookies, "; ")) {
    auto parts = split(piece, "=");
    if (parts.size() != 2) continue;
    auto it = std::find_if(out.begin(), out.end(), [&](auto& p) { return p.first == parts[0]; });
    if (it != out.end()) {
      it->second = parts[1];
    } else {
      out.emplace_back(parts[0], parts[1]);
    }
  }
  return out;
}

SessionCookies sessionCookies(std::string_view cookies) {
  auto pairs = parseCookieString(cookies);
  auto find = [&](std::string_view name) -> const std::string* {
    for (auto& p : pairs)
      if (p.first == name) return &p.second;
    return nullptr;
  };
  auto* auth = find("auth_token");
  if (!auth) throw NullValueError("the cookie string has no auth_token");
  auto* ct0 = find("ct0");
  if (!ct0) throw NullValueError("the cookie string has no ct0");
  return {*auth, *ct0};
}

std::string randomCt0() {
  static constexpr std::string_view charset = "0123456789abcdef";
  std::random_device seed;
  std::mt19937 gen(seed());
  std::uniform_int_distribution<size_t> pick(0, charset.size() - 1);
  std::string out;
  for (int i = 0; i < 32; ++i) out += charset[pick(gen)];
  return out;
}

CookiePairs inlineScriptCookies(std::string_view html, const std::vector<std::string>& known) {
  static const std::regex script(
      R"re(<script nonce="([a-zA-Z0-9]{48})">(document.cookie="(.*?)";)+</script>)re");
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_search(html.begin(), html.end(), m, script))
    throw std::runtime_error("no inline cookie script in the page");
  auto pieces = split(std::string_view(&*m[0].first, static_cast<size_t>(m[0].length())),
                      "document.cookie=\"");
  CookiePairs out;
  for (size_t i = 1; i < pieces.size(); ++i) {
    std::string piece = pieces[i];
    for (size_t at; (at = piece.find("</script>")) != std::string::npos;) piece.erase(at, 9);
    if (piece.size() < 2) throw std::runtime_error("malformed cookie assignment");
    piece.resize(piece.size() - 2);
    piece = piece.substr(0, piece.find("; "));
    auto parts = split(piece, "=");
    if (std::find(known.begin(), known.end(), parts[0]) != known.end()) continue;
    std::string value;
    for (size_t k = 1; k < parts.size(); ++k) value += (k > 1 ? "=" : "") + parts[k];
    if (parts[0].empty()) throw std::runtime_error("a cookie needs a name");
    out.emplace_back(parts[0], value);
  }
  return out;
}

}  // namespace ketrion
