#pragma once

// Shared pieces of the client's hand-written result records: nested-builder
// slots, and hash, equality and text helpers over the field kinds these
// records hold. Records compare nested records, immutable lists and raw JSON
// by value; plain lists, responses and header collections by identity.

#include "ketrion_generated/runtime/record_support.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ketrion {

namespace kg = ketrion_generated;

// A list handed over by reference: records keep the very object they got.
template <class T>
using PlainList = std::shared_ptr<const std::vector<T>>;

template <class T>
PlainList<T> plainList(std::vector<T> items = {}) {
  return std::make_shared<const std::vector<T>>(std::move(items));
}

// Slot of a nested record in a builder: empty, a held record, or a builder
// made from it on first access.
template <class R>
class Nested {
 public:
  using B = typename R::Builder;

  bool present() const { return builder_ != nullptr || held_ != nullptr; }
  void hold(std::shared_ptr<const R> v) {
    held_ = std::move(v);
    builder_.reset();
  }
  void set(std::shared_ptr<B> b) {
    builder_ = std::move(b);
    held_.reset();
  }
  // The builder, or nullptr when the slot is empty.
  B* peek() {
    if (!builder_ && held_) {
      builder_ = std::make_shared<B>(std::move(held_));
      held_.reset();
    }
    return builder_.get();
  }
  // The builder, created empty (with the record's presets) when needed.
  B& get() {
    if (!peek()) builder_ = std::make_shared<B>();
    return *builder_;
  }
  std::shared_ptr<const R> buildOptional() {
    if (builder_) return builder_->build();
    return held_;
  }
  std::shared_ptr<const R> buildRequired() {
    if (auto r = buildOptional()) return r;
    return get().build();
  }

 private:
  std::shared_ptr<const R> held_;
  std::shared_ptr<B> builder_;
};

namespace kit {

// Identity hash of a shared object.
inline uint32_t identityHash(const void* p) {
  auto v = reinterpret_cast<uintptr_t>(p);
  return kg::hash::ofInt(static_cast<int64_t>(v ^ (v >> 29)));
}

inline uint32_t hashOf(const std::string& v) { return kg::hash::ofString(v); }
inline uint32_t hashOf(int64_t v) { return kg::hash::ofInt(v); }
inline uint32_t hashOf(bool v) { return kg::hash::ofBool(v); }
inline uint32_t hashOf(const kg::JsonValue& v) { return v.hashCode(); }
template <class T>
uint32_t hashOf(const kg::List<T>& v) {
  return v.hashCode();
}
template <class T>
uint32_t hashOf(const std::shared_ptr<const T>& v) {
  if (!v) return kg::hash::kUnset;
  if constexpr (std::is_base_of_v<kg::Record, T>) {
    return v->hashCode();
  } else {
    return identityHash(v.get());
  }
}
template <class T>
uint32_t hashOf(const std::optional<T>& v) {
  return v ? hashOf(*v) : kg::hash::kUnset;
}

template <class T>
bool eq(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
  if constexpr (std::is_base_of_v<kg::Record, T>) {
    return a == b || (a && b && a->equals(*b));
  } else {
    return a == b;
  }
}
template <class T>
bool eq(const T& a, const T& b) {
  return a == b;
}

inline bool isSet(const auto&) { return true; }
template <class T>
bool isSet(const std::shared_ptr<const T>& v) {
  return v != nullptr;
}
template <class T>
bool isSet(const std::optional<T>& v) {
  return v.has_value();
}

inline void textOf(kg::TextWriter& out, const std::string& v) { out.append(v); }
inline void textOf(kg::TextWriter& out, int64_t v) { out.append(std::to_string(v)); }
inline void textOf(kg::TextWriter& out, bool v) { out.append(v ? "true" : "false"); }
inline void textOf(kg::TextWriter& out, const kg::JsonValue& v) { v.writeText(out); }
template <class T>
void textOf(kg::TextWriter& out, const kg::List<T>& v) {
  v.writeText(out);
}
template <class T>
void textOf(kg::TextWriter& out, const std::optional<T>& v) {
  textOf(out, *v);
}
template <class T>
void textOf(kg::TextWriter& out, const std::shared_ptr<const T>& v);
template <class T>
void textOf(kg::TextWriter& out, const std::vector<T>& v) {
  out.append("[");
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out.append(", ");
    textOf(out, v[i]);
  }
  out.append("]");
}
template <class T>
void textOf(kg::TextWriter& out, const std::shared_ptr<const T>& v) {
  if constexpr (requires { v->writeText(out); }) {
    v->writeText(out);
  } else {
    textOf(out, *v);
  }
}

// One "name=value," line of a record's text form; absent fields are left out.
template <class T>
void field(kg::TextWriter& out, std::string_view name, const T& v) {
  if (!isSet(v)) return;
  out.indent();
  out.append(name);
  out.append("=");
  textOf(out, v);
  out.append(",\n");
}

// The hash of the fields in order.
template <class... F>
uint32_t hashFields(const F&... f) {
  uint32_t h = 0;
  ((h = kg::hash::combine(h, hashOf(f))), ...);
  return kg::hash::finish(h);
}

inline void open(kg::TextWriter& out, std::string_view name) {
  out.append(name);
  out.append(" {\n");
  out.deeper();
}
inline void close(kg::TextWriter& out) {
  out.shallower();
  out.indent();
  out.append("}");
}

// Runs a required-field presence test.
template <class T>
const T& required(const std::optional<T>& v, std::string_view record, std::string_view name) {
  if (!v) throw kg::NullFieldError(record, name);
  return *v;
}
template <class T>
const std::shared_ptr<const T>& required(const std::shared_ptr<const T>& v, std::string_view record,
                                         std::string_view name) {
  if (!v) throw kg::NullFieldError(record, name);
  return v;
}

// After a failed build, the first nested builder that fails names itself.
template <class R>
void blameNested(std::string_view record, std::string_view name, Nested<R>& slot, bool isRequired) {
  try {
    if (isRequired) {
      (void)slot.buildRequired();
    } else {
      (void)slot.buildOptional();
    }
  } catch (const std::exception& e) {
    throw kg::NestedFieldError(record, name, e.what());
  }
}

}  // namespace kit

// Base of the hand-written records: no JSON form unless a record says so.
class ResultRecord : public kg::Record {
 public:
  void writeJson(kg::JsonWriter&) const override;
};

}  // namespace ketrion
