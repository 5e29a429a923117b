#pragma once

#include <functional>
#include <string_view>

// The client's two plain outputs: the console print (errors of the cookie
// collection and the home-page scrape, the request logger) and the debug
// output (dropped timeline modules, stored tweets that do not read). Both
// go to standard output unless a sink is installed; nothing written here
// ever carries a cookie or a token.
namespace ketrion::console {

using Sink = std::function<void(std::string_view)>;

void print(std::string_view line);
void debug(std::string_view line);

// Replaces the sink of both outputs; returns the previous one (empty: stdout).
Sink setSink(Sink sink);

}  // namespace ketrion::console
