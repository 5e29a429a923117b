/*
 * Cuts two JSON documents out of a home page and decodes the first user and the session from the
 * first of them. stateScript() finds the script body, assignments() splits it, and
 * parseInitialState() parses both parts. The text pieces are views into the caller's html, so that
 * buffer has to outlive the parsing. A page of the wrong shape throws, while a user or session
 * that cannot be read is logged and left null.
 */
#include "ketrion/model/initial_state.h"

#include "ketrion/util/errors.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "platform/logging/logger.h"

#include <cctype>
#include <stdexcept>

namespace ketrion {

namespace {

const platform::Logger& logger() {
  return platform::Logger::get(QStringLiteral("InitialStateApi"));
}

// The text of the first <script type="text/javascript" charset="utf-8"
// nonce="..."> (a 48-character alphanumeric nonce) that has a closing tag.
// Scanned by hand: pages run to megabytes, too long for a backtracking regex.
std::string_view stateScript(std::string_view html) {
  static constexpr std::string_view open =
      R"(<script type="text/javascript" charset="utf-8" nonce=")";
  for (size_t at = html.find(open); at != std::string_view::npos; at = html.find(open, at + 1)) {
    size_t nonce = at + open.size();
    // 50 is the 48 nonce characters plus the closing quote and bracket. With less text left than
    // that, a later match would have even less, so the search ends.
    if (html.size() < nonce + 50) break;
    bool ok = true;
    // The cast matters: std::isalnum is undefined for a negative char, which bytes above 127 can
    // be.
    for (size_t i = 0; i < 48 && ok; ++i)
      ok = std::isalnum(static_cast<unsigned char>(html[nonce + i])) != 0;
    if (!ok || html.substr(nonce + 48, 2) != "\">") continue;
    size_t body = nonce + 50;
    size_t close = html.find("</script>", body);
    // No closing tag after this body means none after a later one either.
    if (close == std::string_view::npos) break;
    return html.substr(body, close - body);
  }
  throw NullValueError("the page holds no initial-state script");
}

std::pair<std::string_view, std::string_view> assignments(std::string_view script) {
  static constexpr std::string_view first = "window.__INITIAL_STATE__=";
  static constexpr std::string_view second = ";window.__META_DATA__=";
  // substr() clamps to the script's length, so a short script fails the comparison instead of
  // reading past the end.
  if (script.substr(0, first.size()) != first || script.empty() || script.back() != ';')
    throw NullValueError("the state script is not the two assignments");
  size_t at = script.find(second, first.size());
  // Keeps the final semicolon outside the marker, so the length computed for the second part
  // cannot wrap below zero.
  if (at == std::string_view::npos || at + second.size() > script.size() - 1)
    throw NullValueError("the state script is not the two assignments");
  auto state = script.substr(first.size(), at - first.size());
  // Drops the final semicolon. With {} for both documents the script has 52 characters, the marker
  // starts at 27 and ends at 49, and 52 - 1 - 49 leaves the 2 characters of the second {}.
  auto meta = script.substr(at + second.size(), script.size() - 1 - (at + second.size()));
  return {state, meta};
}

}  // namespace

std::shared_ptr<const InitialStateApiUtilsResponse> parseInitialState(std::string_view html) {
  auto [stateText, metaText] = assignments(stateScript(html));
  auto raw = std::make_shared<const InitialStateApiUtilsRaw>(kg::parseJson(stateText),
                                                             kg::parseJson(metaText));
  auto& state = raw->initialState();
  if (state.kind() != kg::JsonValue::Kind::Object)
    throw TypeError("the initial state is not a JSON object");

  std::shared_ptr<const kg::UserLegacy> user;
  // User and session have separate try blocks, so a failure in one does not stop the other from
  // being read.
  try {
    auto* entities = state.find("entities");
    auto* users = entities ? entities->find("users") : nullptr;
    auto* byId = users ? users->find("entities") : nullptr;
    if (!byId || byId->kind() != kg::JsonValue::Kind::Object || byId->members().empty())
      throw NullValueError("the initial state lists no user");
    user = kg::UserLegacy::fromJsonValue(byId->members().front().second);
    if (!user) throw NullValueError("the first user is null");
  } catch (const std::exception& e) {
    logger().info(QString::fromUtf8(e.what()));
  }
  std::shared_ptr<const kg::Session> session;
  try {
    auto* s = state.find("session");
    if (!s) throw NullValueError("the initial state has no session");
    session = kg::Session::fromJsonValue(*s);
    if (!session) throw NullValueError("the session is null");
  } catch (const std::exception& e) {
    logger().info(QString::fromUtf8(e.what()));
  }
  // Either pointer may be null here, so callers have to test both.
  return std::make_shared<const InitialStateApiUtilsResponse>(raw, user, session);
}

}  // namespace ketrion
