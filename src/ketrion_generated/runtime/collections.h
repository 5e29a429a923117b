/*
 * Provides immutable lists and string-keyed maps, and builders that change a private vector and
 * then freeze it. Copies of a List or Map share one reference-counted Data block, which makes
 * copying cheap and lets equality stop early when both sides hold the same block. A builder is
 * either holding a finished collection or editing its own vector, and moves between the two in
 * edit() and build(). Item comparison, hashing and output are left to the functions in values.
 */
#pragma once

#include "tail_allocator.h"
#include "values.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ketrion_generated {

namespace detail {
// Overload resolution prefers the version below for shared pointers to const records; other item
// types land here and pass. The builders call it, while the constructors of List and Map take
// their items without this test.
template <class T>
void checkItem(const T&) {}
template <class R>
void checkItem(const std::shared_ptr<const R>& v) {
  if (!v) throw std::invalid_argument("null item in a list or map of records");
}
}  // namespace detail

// An immutable list. Copies share the items; the hash is computed once, on
// first request, and is safe to read from several threads. The items live in
// the one allocation of the shared block.
template <class T>
class List {
 public:
  List() : data_(emptyData()) {}
  // Empty lists are common in answers; they all share one.
  explicit List(std::vector<T> items)
      : List(make(items.size(), [&](T* slot, size_t i) { new (slot) T(std::move(items[i])); })) {}
  List(std::initializer_list<T> items) : List(std::vector<T>(items)) {}

  // A list of n items, each made in place, in order, by make(slot, index).
  // What make throws leaves no list and frees the items made before.
  template <class Make>
  static List make(size_t n, Make&& make) {
    if (n == 0) return List();
    char* tail = nullptr;
    // The extra alignof(T) bytes leave room to round the tail up to T's alignment. With alignment
    // 8 and a tail at address 1004, (1004 + 7) / 8 * 8 gives 1008, which uses 4 of the 8 spare
    // bytes.
    auto data = std::allocate_shared<Data>(TailAllocator<Data>(n * sizeof(T) + alignof(T), &tail));
    auto at = reinterpret_cast<std::uintptr_t>(tail);
    data->items = reinterpret_cast<T*>((at + alignof(T) - 1) / alignof(T) * alignof(T));
    for (size_t i = 0; i < n; ++i) {
      make(data->items + i, i);
      // Raised only after the item exists. If make throws, ~Data runs over exactly the finished
      // slots and never touches raw memory.
      ++data->size;
    }
    return List(std::move(data));
  }

  size_t size() const { return data_->size; }
  bool empty() const { return data_->size == 0; }
  const T& operator[](size_t i) const { return data_->items[i]; }
  const T* begin() const { return data_->items; }
  const T* end() const { return data_->items + data_->size; }

  bool operator==(const List& o) const {
    if (data_ == o.data_) return true;
    if (size() != o.size()) return false;
    for (size_t i = 0; i < size(); ++i)
      if (!values::equal((*this)[i], o[i])) return false;
    return true;
  }

  uint32_t hashCode() const {
    // A negative value means not computed yet; a 32-bit hash widened to int64 cannot be negative.
    // Relaxed order is enough, because threads that race here compute the same number from items
    // that do not change.
    int64_t cached = data_->hash.load(std::memory_order_relaxed);
    if (cached >= 0) return static_cast<uint32_t>(cached);
    uint32_t h = 0;
    for (auto& v : *this) h = hash::combine(h, values::hashOf(v));
    h = hash::finish(h);
    data_->hash.store(h, std::memory_order_relaxed);
    return h;
  }

  void writeText(TextWriter& out) const {
    out.append("[");
    bool first = true;
    for (auto& v : *this) {
      if (!first) out.append(", ");
      first = false;
      values::text(out, v);
    }
    out.append("]");
  }

  void writeJson(JsonWriter& out) const {
    out.beginArray();
    for (auto& v : *this) values::json(out, v);
    out.endArray();
  }

 private:
  struct Data {
    Data() = default;
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    ~Data() {
      // The items were placed into raw storage, so their destructors must be called by hand; the
      // storage itself goes with the shared block.
      for (size_t i = 0; i < size; ++i) items[i].~T();
    }
    T* items = nullptr;  // after the block, in its allocation
    size_t size = 0;     // the items made so far
    mutable std::atomic<int64_t> hash{-1};
  };
  explicit List(std::shared_ptr<Data> data) : data_(std::move(data)) {}
  static const std::shared_ptr<Data>& emptyData() {
    static const auto e = std::make_shared<Data>();
    return e;
  }
  std::shared_ptr<Data> data_;
};

// Builds a List. Made from a list it copies nothing until the first change.
template <class T>
class ListBuilder {
 public:
  ListBuilder() = default;
  explicit ListBuilder(List<T> held) : held_(std::move(held)), holding_(true) {}

  ListBuilder& add(T v) {
    // Tested before edit(), so a rejected null leaves the builder as it was and causes no copy.
    detail::checkItem(v);
    edit().push_back(std::move(v));
    return *this;
  }
  ListBuilder& addAll(const std::vector<T>& vs) {
    for (auto& v : vs) add(v);
    return *this;
  }
  ListBuilder& set(size_t i, T v) {
    detail::checkItem(v);
    edit().at(i) = std::move(v);
    return *this;
  }
  ListBuilder& removeAt(size_t i) {
    auto& items = edit();
    // There is no range check here, unlike in set, where at() throws std::out_of_range: i must be
    // below size().
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    return *this;
  }
  ListBuilder& clear() {
    edit().clear();
    return *this;
  }
  ListBuilder& replace(List<T> list) {
    held_ = std::move(list);
    holding_ = true;
    items_.clear();
    return *this;
  }
  size_t size() const { return holding_ ? held_.size() : items_.size(); }
  const T& operator[](size_t i) const { return holding_ ? held_[i] : items_[i]; }

  List<T> build() {
    // The builder goes on sharing the list it returns. A second build without changes gives the
    // same block, and the next change copies the items first.
    if (!holding_) {
      held_ = List<T>(std::move(items_));
      items_.clear();
      holding_ = true;
    }
    return held_;
  }

 private:
  std::vector<T>& edit() {
    // Copying out of the held list is what keeps lists already built from changing under their
    // owners. It costs one copy per build, not one per change.
    if (holding_) {
      items_.assign(held_.begin(), held_.end());
      holding_ = false;
    }
    return items_;
  }

  List<T> held_;
  std::vector<T> items_;
  // Tells where the content is: in held_ when true, with items_ empty, and in items_ when false,
  // when held_ may be an outdated list.
  bool holding_ = false;
};

// An immutable map from string keys, in insertion order. Equality and hash
// ignore the order.
template <class V>
class Map {
 public:
  using Entry = std::pair<std::string, V>;
  Map() : data_(emptyData()) {}
  // Entries are taken as given, with no search for repeated keys. Callers should pass unique keys:
  // find would see only the first of two, while size() counts both.
  explicit Map(std::vector<Entry> entries)
      : data_(entries.empty() ? emptyData() : makeShared<Data>(std::move(entries))) {}

  size_t size() const { return data_->entries.size(); }
  bool empty() const { return data_->entries.empty(); }
  auto begin() const { return data_->entries.begin(); }
  auto end() const { return data_->entries.end(); }
  const std::vector<Entry>& entries() const { return data_->entries; }
  // A linear search in insertion order. The pointer stays valid only while some copy of this map
  // keeps the shared data alive.
  const V* find(std::string_view key) const {
    for (auto& e : data_->entries)
      if (e.first == key) return &e.second;
    return nullptr;
  }

  bool operator==(const Map& o) const {
    if (data_ == o.data_) return true;
    if (size() != o.size()) return false;
    // Looking in one direction is enough: with equal sizes and unique keys, a map whose every
    // entry is found in the other has no room for a difference.
    for (auto& e : data_->entries) {
      const V* other = o.find(e.first);
      if (!other || !values::equal(e.second, *other)) return false;
    }
    return true;
  }

  uint32_t hashCode() const {
    int64_t cached = data_->hash.load(std::memory_order_relaxed);
    if (cached >= 0) return static_cast<uint32_t>(cached);
    std::vector<uint32_t> hs;
    hs.reserve(size());
    for (auto& e : data_->entries)
      hs.push_back(hash::finish(
          hash::combine(hash::combine(0, hash::ofString(e.first)), values::hashOf(e.second))));
    // Each entry is hashed on its own and the hashes are sorted before they are combined, so
    // insertion order drops out. {a: 1, b: 2} and {b: 2, a: 1} yield the same two numbers and
    // therefore the same result, as equality requires.
    std::sort(hs.begin(), hs.end());
    uint32_t h = 0;
    for (auto v : hs) h = hash::combine(h, v);
    h = hash::finish(h);
    data_->hash.store(h, std::memory_order_relaxed);
    return h;
  }

  void writeText(TextWriter& out) const {
    out.append("{");
    bool first = true;
    for (auto& e : data_->entries) {
      if (!first) out.append(", ");
      first = false;
      out.append(e.first);
      out.append(": ");
      values::text(out, e.second);
    }
    out.append("}");
  }

  void writeJson(JsonWriter& out) const {
    out.beginObject();
    for (auto& e : data_->entries) {
      out.key(e.first);
      values::json(out, e.second);
    }
    out.endObject();
  }

 private:
  struct Data {
    explicit Data(std::vector<Entry> e) : entries(std::move(e)) {}
    std::vector<Entry> entries;
    mutable std::atomic<int64_t> hash{-1};
  };
  static const std::shared_ptr<Data>& emptyData() {
    static const auto e = std::make_shared<Data>(std::vector<Entry>{});
    return e;
  }
  std::shared_ptr<Data> data_;
};

// Builds a Map with the same hold-or-edit scheme as ListBuilder, and keeps keys unique. Because
// set scans the entries, adding 1000 different keys takes 499,500 key comparisons; this suits
// small maps.
template <class V>
class MapBuilder {
 public:
  MapBuilder() = default;
  explicit MapBuilder(Map<V> held) : held_(std::move(held)), holding_(true) {}

  // A key already present keeps its place and takes the new value.
  MapBuilder& set(std::string key, V v) {
    detail::checkItem(v);
    auto& entries = edit();
    for (auto& e : entries)
      if (e.first == key) {
        e.second = std::move(v);
        return *this;
      }
    entries.emplace_back(std::move(key), std::move(v));
    return *this;
  }
  MapBuilder& remove(std::string_view key) {
    auto& entries = edit();
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [&](auto& e) { return e.first == key; }),
        entries.end());
    return *this;
  }
  MapBuilder& clear() {
    edit().clear();
    return *this;
  }
  size_t size() const { return holding_ ? held_.size() : entries_.size(); }

  Map<V> build() {
    if (!holding_) {
      held_ = Map<V>(std::move(entries_));
      entries_.clear();
      holding_ = true;
    }
    return held_;
  }

 private:
  std::vector<typename Map<V>::Entry>& edit() {
    if (holding_) {
      // The held map may be shared with other owners, so its entries are copied, not moved.
      entries_ = held_.entries();
      holding_ = false;
    }
    return entries_;
  }

  Map<V> held_;
  std::vector<typename Map<V>::Entry> entries_;
  bool holding_ = false;
};

}  // namespace ketrion_generated
