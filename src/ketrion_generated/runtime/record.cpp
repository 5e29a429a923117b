/*
 * Gives records their string forms and implements the union value that wraps one. A union checks
 * its alternative when constructed, and its other methods then use the held record and position
 * without testing them. Its JSON is the held record's own, into which the naming member can be
 * spliced at the text level.
 */
#include "record.h"

#include "hash.h"
#include "json_writer.h"
#include "one_of.h"
#include "text_writer.h"
#include "values.h"

#include <algorithm>
#include <stdexcept>

namespace ketrion_generated {

std::string Record::toString() const {
  TextWriter w;
  writeText(w);
  return w.take();
}

std::string Record::toJson() const {
  JsonWriter w;
  writeJson(w);
  return w.take();
}

OneOf::OneOf(std::span<const std::string_view> alternatives, int position,
             std::shared_ptr<const Record> value)
    : alternatives_(alternatives), position_(position), value_(std::move(value)) {
  // The order matters: the pointer and both bounds are tested before the position is used as an
  // index and the name is compared.
  if (!value_ || position_ < 0 || static_cast<size_t>(position_) >= alternatives_.size() ||
      alternatives_[static_cast<size_t>(position_)] != value_->wireName()) {
    throw std::invalid_argument("a one-of value must hold a record of its chosen alternative");
  }
}

// Alternatives are compared by content, so lists stored in different places can match. The same
// held record skips the deep comparison.
bool OneOf::operator==(const OneOf& o) const {
  return std::equal(alternatives_.begin(), alternatives_.end(), o.alternatives_.begin(),
                    o.alternatives_.end()) &&
         position_ == o.position_ && (value_ == o.value_ || value_->equals(*o.value_));
}

uint32_t OneOf::hashCode() const {
  return hash::finish(hash::combine(hash::combine(0, value_->hashCode()), hash::ofInt(position_)));
}

void OneOf::writeText(TextWriter& out) const { value_->writeText(out); }
void OneOf::writeJson(JsonWriter& out) const { value_->writeJson(out); }

namespace {

// End of the JSON string that starts at `at` (its closing quote included).
size_t skipString(std::string_view s, size_t at) {
  for (++at; at < s.size() && s[at] != '"'; ++at)
    if (s[at] == '\\') ++at;
  return at + 1;
}

// Whether the compact object `s`, as JsonWriter writes it, has the key at top level.
bool hasTopLevelKey(std::string_view s, std::string_view key) {
  int depth = 0;
  bool expectKey = false;
  for (size_t at = 0; at < s.size();) {
    char c = s[at];
    if (c == '"') {
      size_t end = skipString(s, at);
      // end lies past the closing quote, so taking off 2 leaves the bare key. It is compared in
      // escaped form, so the key sought should need no escaping.
      if (depth == 1 && expectKey && s.substr(at + 1, end - at - 2) == key) return true;
      expectKey = false;
      at = end;
      continue;
    }
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') --depth;
    // A key can only follow the outer brace or a comma at depth 1. A colon clears the flag, so a
    // string value equal to the key is not mistaken for it.
    expectKey = depth == 1 && (c == '{' || c == ',') && s[0] == '{';
    ++at;
  }
  return false;
}

}  // namespace

void OneOf::writeJson(JsonWriter& out, std::string_view discriminator) const {
  // The record is written to its own buffer first because the whole object must be searched before
  // anything goes to out.
  JsonWriter held;
  value_->writeJson(held);
  std::string_view json = held.text();
  if (json.empty() || json[0] != '{' || hasTopLevelKey(json, discriminator)) {
    out.raw(json);
    return;
  }
  JsonWriter member;
  // This object is left open on purpose; the held text supplies the closing brace. With type, Foo
  // and {"a":1} the parts {"type":"Foo" and , and "a":1} join up; for {} the comma is left out.
  member.beginObject();
  member.key(discriminator);
  member.value(alternatives_[static_cast<size_t>(position_)]);
  std::string text = member.take();
  if (json != "{}") text += ',';
  text.append(json.substr(1));
  out.raw(text);
}

void values::text(TextWriter& out, int64_t v) { out.append(std::to_string(v)); }

}  // namespace ketrion_generated
