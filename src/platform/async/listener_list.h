#pragma once
// Callbacks by id. Calling them tolerates a listener that removes itself or
// others: one removed during a round is skipped, as its owner may be gone.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// Listeners take `Args` (none for a plain change signal).
template <class... Args>
class ListenerListOf {
 public:
  using Listener = std::function<void(Args...)>;

  int add(Listener listener) {
    const int id = nextId_++;
    entries_.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
    return id;
  }
  void remove(int id) {
    std::erase_if(entries_, [id](const auto& e) { return e.first == id; });
  }
  bool contains(int id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const auto& e) { return e.first == id; });
  }
  void callAll(Args... args) const {
    callAllAfter([](Args...) {}, args...);
  }
  // Calls `first`, then each listener that was there before it ran.
  template <class F>
  void callAllAfter(F&& first, Args... args) const {
    const auto snapshot = entries_;
    first(args...);
    for (const auto& [id, listener] : snapshot)
      if (contains(id)) (*listener)(args...);
  }
  void call(int id, Args... args) const {
    for (const auto& [entryId, listener] : entries_) {
      if (entryId != id) continue;
      auto keep = listener;  // it may remove itself
      (*keep)(args...);
      return;
    }
  }
  void clear() { entries_.clear(); }

 private:
  int nextId_ = 0;
  std::vector<std::pair<int, std::shared_ptr<Listener>>> entries_;
};

using ListenerList = ListenerListOf<>;

}  // namespace platform
