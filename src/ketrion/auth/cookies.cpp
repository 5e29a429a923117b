#include "ketrion/auth/cookies.h"

#include "ketrion/util/errors.h"

#include <algorithm>
#include <optional>
#include <random>
#include <stdexcept>
#include <unordered_map>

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

// The text with every occurrence of `cut` left out, in one pass.
std::string withoutAll(std::string_view text, std::string_view cut) {
  std::string out;
  out.reserve(text.size());
  for (size_t from = 0;;) {
    const size_t at = text.find(cut, from);
    out.append(text.substr(from, at == std::string_view::npos ? text.npos : at - from));
    if (at == std::string_view::npos) return out;
    from = at + cut.size();
  }
}

}  // namespace

bool isPlainCookieText(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

CookiePairs parseCookieString(std::string_view cookies) {
  CookiePairs out;
  std::unordered_map<std::string, size_t> at;
  for (auto& piece : split(cookies, "; ")) {
    auto parts = split(piece, "=");
    if (parts.size() != 2) continue;
    if (auto it = at.find(parts[0]); it != at.end()) {
      out[it->second].second = parts[1];
    } else {
      at.emplace(parts[0], out.size());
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
  // They become header values: a line break there would add headers.
  if (!isPlainCookieText(*auth) || !isPlainCookieText(*ct0))
    throw std::invalid_argument("the session cookie holds a line break or control character");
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

namespace {

bool isAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The first line end at or after `from`: "\r", "\n", U+2028 or U+2029.
size_t nextLineEnd(std::string_view text, size_t from) {
  for (size_t at = text.find_first_of("\r\n\xE2", from); at != std::string_view::npos;
       at = text.find_first_of("\r\n\xE2", at + 1)) {
    if (text[at] != '\xE2') return at;
    if (text.substr(at, 3) == "\xE2\x80\xA8" || text.substr(at, 3) == "\xE2\x80\xA9") return at;
  }
  return std::string_view::npos;
}

// The bytes of one character other than a line end at `at` (the pattern's
// unescaped dot); 0 when there is none.
size_t anyCharacter(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  const auto lead = static_cast<unsigned char>(text[at]);
  size_t length = lead < 0x80                    ? 1
                  : lead >= 0xC2 && lead <= 0xDF ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                                                 : 0;
  if (length == 0 || at + length > text.size() || nextLineEnd(text.substr(at, length), 0) == 0)
    return 0;
  return length;
}

// The first inline cookie script: `<script nonce="` and 48 letters or
// digits, `">`, then one or more `document.cookie="...";` up to the first
// `";</script>` on the same line (the dot of "document.cookie" stands for
// any character, as in the pattern the service's page was read with). One
// pass over the page with forward cursors: no recursion and no
// backtracking, however long or odd the page.
std::optional<std::string_view> firstCookieScript(std::string_view html) {
  constexpr std::string_view open = "<script nonce=\"";
  constexpr std::string_view close = "\";</script>";
  constexpr size_t nonceLength = 48;
  size_t nextClose = 0, nextBreak = 0;
  bool closeKnown = false, breakKnown = false;
  for (size_t at = html.find(open); at != std::string_view::npos; at = html.find(open, at + 1)) {
    size_t p = at + open.size();
    if (html.size() - p < nonceLength + 2) return std::nullopt;
    bool nonce = true;
    for (size_t i = 0; i < nonceLength && nonce; ++i) nonce = isAsciiAlnum(html[p + i]);
    p += nonceLength;
    if (!nonce || html.substr(p, 2) != "\">" || html.substr(p + 2, 8) != "document") continue;
    const size_t dot = anyCharacter(html, p + 10);
    if (dot == 0 || html.substr(p + 10 + dot, 8) != "cookie=\"") continue;
    const size_t body = p + 10 + dot + 8;
    // The cursors only move forward, so the whole search stays linear.
    if (!closeKnown || (nextClose != std::string_view::npos && nextClose < body)) {
      nextClose = html.find(close, body);
      closeKnown = true;
    }
    if (!breakKnown || (nextBreak != std::string_view::npos && nextBreak < body)) {
      nextBreak = nextLineEnd(html, body);
      breakKnown = true;
    }
    if (nextClose == std::string_view::npos) return std::nullopt;
    if (nextBreak != std::string_view::npos && nextBreak < nextClose) continue;
    return html.substr(at, nextClose + close.size() - at);
  }
  return std::nullopt;
}

}  // namespace

CookiePairs inlineScriptCookies(std::string_view html, const std::vector<std::string>& known) {
  const auto script = firstCookieScript(html);
  if (!script) throw std::runtime_error("no inline cookie script in the page");
  auto pieces = split(*script, "document.cookie=\"");
  CookiePairs out;
  for (size_t i = 1; i < pieces.size(); ++i) {
    std::string piece = pieces[i];
    piece = withoutAll(piece, "</script>");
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
