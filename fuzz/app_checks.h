#pragma once

// The checks of the app's own readers, beside those of the web API's. The
// cookie and file name checks need the lower layers only; the others the
// app library, and are listed by appTargets().

#include "checks.h"

#include <QString>

namespace fuzzing {

// Byte 0 picks the decoding of the rest: even, UTF-8; odd, UTF-16 (host order).
QString decodeText(std::string_view input);

// The session cookie string, and the cookie script of the service's root page.
void checkCookies(std::string_view input);
// Tweet text spans: the text, then hashtags, links, mentions and media
// addresses, cut at U+0001, each list cut at U+0002 (decoded as decodeText).
void checkTweetText(std::string_view input);
// The safe base name of a remote name (decoded as decodeText).
void checkSafeFileName(std::string_view input);
// A location matched against routes, and a path parameter's round trip.
void checkRouterPath(std::string_view input);
// The HLS master playlist's stream choices.
void checkHlsPlaylist(std::string_view input);
// The preference file and the typed reads of its values.
void checkPreferences(std::string_view input);
// One stored timeline filter or active filter.
void checkFilterStore(std::string_view input);
// The stored home tab configuration of both editions.
void checkTabConfiguration(std::string_view input);

// The targets over the app library, by the name of their folder.
std::span<const Target> appTargets();

}  // namespace fuzzing
