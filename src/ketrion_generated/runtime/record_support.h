#pragma once

// What generated records include: the runtime's values, collections and
// errors, and the per-field helpers that walk optional and required fields
// alike.

#include "collections.h"
#include "errors.h"
#include "json_value.h"
#include "json_writer.h"
#include "one_of.h"
#include "record.h"
#include "text_writer.h"
#include "values.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ketrion_generated {

// A builder's slot for a nested record, list or map: empty, holding a built
// value, or holding a builder. The builder is made only when a getter asks.
// A caller may keep the reference a getter returned; when the slot moves on
// to a new value the old builder is detached, not freed, so that reference
// never dangles: writes through it reach no later build.
template <class V, class B>
class Slot {
 public:
  bool present() const { return builder_ != nullptr || held_.has_value(); }
  B& get() {
    if (!builder_) {
      builder_ = held_ ? std::make_shared<B>(*held_) : std::make_shared<B>();
      held_.reset();
    }
    return *builder_;
  }
  void set(std::shared_ptr<B> b) {
    detach();
    builder_ = std::move(b);
    held_.reset();
  }
  void hold(V v) {
    held_ = std::move(v);
    detach();
  }
  void clear() {
    held_.reset();
    detach();
  }
  V buildRequired() {
    if (held_) return *held_;
    if (builder_) return builder_->build();
    // Never set: what a new builder builds, kept as the slot's value, with no
    // builder made on the heap for it.
    held_ = B().build();
    return *held_;
  }
  std::optional<V> buildOptional() {
    if (builder_) return builder_->build();
    return held_;
  }

 private:
  void detach() {
    if (builder_) detached_.push_back(std::move(builder_));
    builder_.reset();
  }

  std::optional<V> held_;
  std::shared_ptr<B> builder_;
  // Builders handed out before: kept alive for the references still held.
  std::vector<std::shared_ptr<B>> detached_;
};

template <class E>
E valueOf(std::string_view name);

namespace fields {

template <class T>
bool isSet(const T&) {
  return true;
}
template <class T>
bool isSet(const std::optional<T>& v) {
  return v.has_value();
}
template <class R>
bool isSet(const std::shared_ptr<const R>& v) {
  return v != nullptr;
}

template <class T>
const T& get(const T& v) {
  return v;
}
template <class T>
const T& get(const std::optional<T>& v) {
  return *v;
}

template <class T>
uint32_t hash(const T& v) {
  return isSet(v) ? values::hashOf(get(v)) : hash::kUnset;
}

template <class T>
bool eq(const T& a, const T& b) {
  if (isSet(a) != isSet(b)) return false;
  return !isSet(a) || values::equal(get(a), get(b));
}

template <class T>
void text(TextWriter& out, std::string_view name, const T& v) {
  if (!isSet(v)) return;
  out.indent();
  out.append(name);
  out.append("=");
  values::text(out, get(v));
  out.append(",\n");
}

template <class T>
void json(JsonWriter& out, std::string_view key, const T& v) {
  if (!isSet(v)) return;
  out.key(key);
  values::json(out, get(v));
}

}  // namespace fields
}  // namespace ketrion_generated
