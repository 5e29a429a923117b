/*
 * Holds a JSON value as a small tagged union, with strings, arrays and objects behind a shared
 * pointer. Reads of arrays and objects go through one accessor that parses a deferred value's text
 * the first time it is needed. Equality and hashing are built as a pair: numbers compare and hash
 * by value across kinds, and objects do both without regard to member order. Writing walks the
 * tree recursively into a JSON or text writer.
 */
#include "json_value.h"

#include "hash.h"
#include "json_parse.h"
#include "json_writer.h"
#include "tail_allocator.h"
#include "text_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace ketrion_generated {

namespace {

// Both bounds are exact as doubles. The largest int64 is not, as it would round up to 2^63, so the
// range checks use a strict less-than against these.
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

// The finite test is needed because truncating infinity gives infinity again, which would pass as
// a whole number.
bool integral(double d) { return std::isfinite(d) && std::trunc(d) == d; }

const std::string& emptyString() {
  static const std::string s;
  return s;
}

}  // namespace

uint32_t hash::ofString(std::string_view s) {
  // FNV-1a, folded to 29 bits by the mixer.
  uint32_t h = 2166136261u;
  // Reading bytes as unsigned keeps those from 0x80 up from being sign-extended before the xor, so
  // the hash is the same whether char is signed or not.
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h & ((1u << 29) - 1);
}

// Must agree with operator==: a whole double in 64-bit range hashes as the integer it equals, so
// 1.0 and 1 meet in ofInt.
uint32_t hash::ofDouble(double d) {
  if (integral(d)) {
    if (d >= -kTwo63 && d < kTwo63) return ofInt(static_cast<int64_t>(d));
    // Goes through uint64 and then reinterprets it as int64, just as hashCode does for a UInt.
    // Casting such a double straight to int64 would be undefined.
    if (d >= kTwo63 && d < kTwo64) return ofInt(static_cast<int64_t>(static_cast<uint64_t>(d)));
  }
  if (d == 0) d = 0;  // -0.0 equals 0.0
  auto bits = std::bit_cast<uint64_t>(d);
  return static_cast<uint32_t>((bits ^ (bits >> 29) ^ (bits >> 58)) & ((1u << 29) - 1));
}

// UInt is used only above the int64 maximum: 5 becomes Int, 9223372036854775808 stays UInt.
// operator== relies on this when it calls an Int and a UInt unequal without looking at them.
JsonValue::JsonValue(uint64_t v) {
  if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    kind_ = Kind::Int;
    s_.i = static_cast<int64_t>(v);
  } else {
    kind_ = Kind::UInt;
    s_.u = v;
  }
}

JsonValue::JsonValue(std::string v)
    : kind_(Kind::String), heap_(makeShared<const std::string>(std::move(v))) {}

namespace {

// Empty arrays and objects are common; they all share one.
const std::shared_ptr<const void>& emptyArray() {
  static const std::shared_ptr<const void> e = std::make_shared<const JsonValue::Array>();
  return e;
}

const std::shared_ptr<const void>& emptyObject() {
  static const std::shared_ptr<const void> e = std::make_shared<const JsonValue::Object>();
  return e;
}

// The node is reached through a pointer to const, so the flag and the parsed tree are mutable:
// filling them in on first read does not change the value seen from outside.
struct Deferred {
  std::string_view text;  // in the same allocation, after the node
  mutable std::once_flag once;
  mutable std::shared_ptr<const void> tree;
};

}  // namespace

// s_ starts zeroed, so s_.b is false here and tree() returns the heap data directly. The same
// holds in object().
JsonValue JsonValue::array(Array items) {
  JsonValue j;
  j.kind_ = Kind::Array;
  j.heap_ = items.empty() ? emptyArray() : makeShared<const Array>(std::move(items));
  return j;
}

// One allocation holds the node and, behind it, a copy of the text, so the caller's buffer may go
// away afterwards. The text is not parsed here: malformed text shows up only at the first read,
// and kind must match it because items() and members() cast on kind alone.
JsonValue JsonValue::deferred(Kind kind, std::string_view compactJson) {
  char* tail = nullptr;
  auto node = std::allocate_shared<Deferred>(TailAllocator<Deferred>(compactJson.size(), &tail));
  std::memcpy(tail, compactJson.data(), compactJson.size());
  node->text = std::string_view(tail, compactJson.size());
  JsonValue j;
  j.kind_ = kind;
  j.s_.b = true;
  j.heap_ = std::move(node);
  return j;
}

// Threads that read one deferred value together parse it once, and the later ones wait. If
// parseJson throws, the flag stays unset and the next read tries again. Only the parsed heap_ is
// kept, so it must be a plain tree, not another deferred node.
const void* JsonValue::tree() const {
  if (!s_.b) return heap_.get();
  auto* d = static_cast<const Deferred*>(heap_.get());
  std::call_once(d->once, [&] { d->tree = parseJson(d->text).heap_; });
  return d->tree.get();
}

JsonValue JsonValue::object(Object members) {
  // Parsed objects rarely repeat a key; look for repeats only when it is cheap
  // to be sure there are none.
  bool dup = false;
  if (members.size() > 1) {
    // Up to 16 members take at most 120 key comparisons and no allocation; beyond that a hash set
    // is used.
    if (members.size() <= 16) {
      for (size_t i = 1; i < members.size() && !dup; ++i)
        for (size_t k = 0; k < i; ++k)
          if (members[k].first == members[i].first) {
            dup = true;
            break;
          }
    } else {
      // The views point into members, which stays untouched while this map is in use.
      std::unordered_map<std::string_view, size_t> seen;
      for (auto& m : members)
        if (!seen.emplace(m.first, 0).second) {
          dup = true;
          break;
        }
    }
  }
  if (dup) {
    Object unique;
    // Keys are copied here, unlike above, because the members are moved out during the loop and
    // views into them would dangle. For a:1, b:2, a:3 the map sends the second a to slot 0, giving
    // a:3, b:2.
    std::unordered_map<std::string, size_t> at;
    for (auto& m : members) {
      auto [it, fresh] = at.emplace(m.first, unique.size());
      if (fresh)
        unique.push_back(std::move(m));
      else
        unique[it->second].second = std::move(m.second);
    }
    members = std::move(unique);
  }
  JsonValue j;
  j.kind_ = Kind::Object;
  j.heap_ = members.empty() ? emptyObject() : makeShared<const Object>(std::move(members));
  return j;
}

// Integers beyond 2^53 may round. Kinds that are not numbers give 0.
double JsonValue::asDouble() const {
  switch (kind_) {
    case Kind::Int:
      return static_cast<double>(s_.i);
    case Kind::UInt:
      return static_cast<double>(s_.u);
    case Kind::Double:
      return s_.d;
    default:
      return 0;
  }
}

const std::string& JsonValue::asString() const {
  return kind_ == Kind::String ? *static_cast<const std::string*>(heap_.get()) : emptyString();
}

// Other kinds read as an empty array instead of failing. The reference stays good as long as some
// JsonValue shares this data, and the first read of a deferred value can throw from the parser.
const JsonValue::Array& JsonValue::items() const {
  static const Array empty;
  return kind_ == Kind::Array ? *static_cast<const Array*>(tree()) : empty;
}

const JsonValue::Object& JsonValue::members() const {
  static const Object empty;
  return kind_ == Kind::Object ? *static_cast<const Object*>(tree()) : empty;
}

// A linear scan, parsing a deferred object first. The pointer lives inside the shared tree, so it
// must not outlive the last value that shares it.
const JsonValue* JsonValue::find(std::string_view key) const {
  for (auto& m : members())
    if (m.first == key) return &m.second;
  return nullptr;
}

namespace {

// Converts the double to an integer, not the reverse: as a double, 9007199254740993 rounds to
// 9007199254740992 and would wrongly match it. The range test has to come before the cast, which
// is undefined outside int64.
bool intEqualsDouble(int64_t i, double d) {
  return integral(d) && d >= -kTwo63 && d < kTwo63 && static_cast<int64_t>(d) == i;
}

// The lower bound is 2^63 because a UInt never holds less.
bool uintEqualsDouble(uint64_t u, double d) {
  return integral(d) && d >= kTwo63 && d < kTwo64 && static_cast<uint64_t>(d) == u;
}

}  // namespace

bool JsonValue::operator==(const JsonValue& o) const {
  if (isNumber() && o.isNumber()) {
    if (kind_ == o.kind_) {
      switch (kind_) {
        case Kind::Int:
          return s_.i == o.s_.i;
        case Kind::UInt:
          return s_.u == o.s_.u;
        default:
          return s_.d == o.s_.d;
      }
    }
    // Swapping puts the Double on the right. Two doubles were settled above, so this recurses once
    // at most.
    if (kind_ == Kind::Double) return o == *this;
    if (o.kind_ != Kind::Double) return false;  // Int never equals UInt
    return kind_ == Kind::Int ? intEqualsDouble(s_.i, o.s_.d) : uintEqualsDouble(s_.u, o.s_.d);
  }
  if (kind_ != o.kind_) return false;
  // Values sharing data are equal without a walk, and a deferred one stays unparsed.
  if (heap_ && heap_ == o.heap_) return true;
  switch (kind_) {
    case Kind::Null:
      return true;
    case Kind::Bool:
      return s_.b == o.s_.b;
    case Kind::String:
      return asString() == o.asString();
    case Kind::Array:
      return items() == o.items();
    case Kind::Object: {
      auto& a = members();
      auto& b = o.members();
      // With equal sizes and unique keys, finding each member of a in b is enough. The size test
      // also makes b[i] below a valid index.
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i) {
        // Same order is the common case; fall back to a search.
        const JsonValue* other = (b[i].first == a[i].first) ? &b[i].second : o.find(a[i].first);
        if (!other || !(*other == a[i].second)) return false;
      }
      return true;
    }
    default:
      return false;
  }
}

uint32_t JsonValue::hashCode() const {
  switch (kind_) {
    case Kind::Null:
      // Differs from plain kUnset, which fields::hash gives for a field that is not set.
      return hash::kUnset ^ 0x55;
    case Kind::Bool:
      return hash::ofBool(s_.b);
    case Kind::Int:
      return hash::ofInt(s_.i);
    case Kind::UInt:
      return hash::ofInt(static_cast<int64_t>(s_.u));
    case Kind::Double:
      return hash::ofDouble(s_.d);
    case Kind::String:
      return hash::ofString(asString());
    case Kind::Array: {
      uint32_t h = 0;
      for (auto& v : items()) h = hash::combine(h, v.hashCode());
      return hash::finish(h);
    }
    case Kind::Object: {
      std::vector<uint32_t> entries;
      entries.reserve(members().size());
      for (auto& m : members())
        entries.push_back(hash::finish(
            hash::combine(hash::combine(0, hash::ofString(m.first)), m.second.hashCode())));
      // Sorting the per-member hashes makes the result independent of member order, as equality
      // demands. Arrays skip this because their order counts.
      std::sort(entries.begin(), entries.end());
      uint32_t h = 0;
      for (auto e : entries) h = hash::combine(h, e);
      return hash::finish(h);
    }
  }
  return 0;
}

void JsonValue::write(JsonWriter& out) const {
  switch (kind_) {
    case Kind::Null:
      out.null();
      break;
    case Kind::Bool:
      out.value(s_.b);
      break;
    case Kind::Int:
      out.value(s_.i);
      break;
    case Kind::UInt:
      out.value(s_.u);
      break;
    case Kind::Double:
      out.value(s_.d);
      break;
    case Kind::String:
      out.value(asString());
      break;
    case Kind::Array:
      out.beginArray();
      for (auto& v : items()) v.write(out);
      out.endArray();
      break;
    case Kind::Object:
      out.beginObject();
      for (auto& m : members()) {
        out.key(m.first);
        m.second.write(out);
      }
      out.endObject();
      break;
  }
}

std::string JsonValue::toJson() const {
  JsonWriter w;
  write(w);
  return w.take();
}

// Strings appear unquoted at every depth, so this form cannot be parsed back: an object with a
// holding 1 and "x" in an array prints as {a: [1, x]}. Null, booleans and numbers use their JSON
// form, so 1.0 keeps its fraction.
void JsonValue::writeText(TextWriter& out) const {
  switch (kind_) {
    case Kind::String:
      out.append(asString());
      break;
    case Kind::Array: {
      out.append("[");
      bool first = true;
      for (auto& v : items()) {
        if (!first) out.append(", ");
        first = false;
        v.writeText(out);
      }
      out.append("]");
      break;
    }
    case Kind::Object: {
      out.append("{");
      bool first = true;
      for (auto& m : members()) {
        if (!first) out.append(", ");
        first = false;
        out.append(m.first);
        out.append(": ");
        m.second.writeText(out);
      }
      out.append("}");
      break;
    }
    default:
      out.append(toJson());
      break;
  }
}

}  // namespace ketrion_generated
