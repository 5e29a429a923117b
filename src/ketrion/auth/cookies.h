#pragma once

// The session cookie string and the cookies that the service's web root
// assigns in an inline script.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ketrion {

using CookiePairs = std::vector<std::pair<std::string, std::string>>;

// Pieces split on "; ", each split on "="; only pieces with exactly two
// parts count, and a later piece of the same name wins.
CookiePairs parseCookieString(std::string_view cookies);

struct SessionCookies {
  std::string authToken;
  std::string ct0;
};
// Throws NullValueError when "auth_token" (tested first) or "ct0" is missing,
// std::invalid_argument when either holds a line break or control character.
SessionCookies sessionCookies(std::string_view cookies);
// Whether a cookie text holds no line break and no control character.
bool isPlainCookieText(std::string_view text);

// 32 characters drawn from "0".."9", "a".."f".
std::string randomCt0();

// The cookies assigned by the page's first inline cookie script, leaving out
// names in `known`. Throws when the page holds no such script.
CookiePairs inlineScriptCookies(std::string_view html, const std::vector<std::string>& known);

}  // namespace ketrion
