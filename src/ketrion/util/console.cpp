/*
 * Hands each line to one process-wide sink while a sink is set; otherwise writes it to stdout with
 * a newline and flushes at once, so output appears immediately.
 */
#include "ketrion/util/console.h"

#include <cstdio>
#include <string>

namespace ketrion::console {

namespace {
Sink& sink() {
  static Sink s;
  return s;
}
void emit(std::string_view line) {
  if (auto& s = sink()) {
    s(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}
}  // namespace

void print(std::string_view line) { emit(line); }
void debug(std::string_view line) { emit(line); }

Sink setSink(Sink s) {
  Sink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

}  // namespace ketrion::console
