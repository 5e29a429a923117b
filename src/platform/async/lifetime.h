#pragma once
// The one lifetime mechanism for delayed callbacks (replies, timers, worker
// results, coroutines resumed after a wait). The owner holds a `Lifetime`;
// each callback carries a `Ticket` taken from it and checks it before it
// touches the owner. Renewing the lifetime makes every earlier ticket stale,
// so a late result of an older load is dropped instead of applied.
// UI-thread only, like the owners it guards.

#include <cstdint>
#include <memory>
#include <utility>

namespace platform {

class Lifetime {
  struct State {
    uint64_t generation = 0;
    bool ended = false;
  };

 public:
  class Ticket {
   public:
    Ticket() = default;
    // True while the owner lives and no newer generation has started.
    bool alive() const {
      auto state = state_.lock();
      return state && !state->ended && state->generation == generation_;
    }
    explicit operator bool() const { return alive(); }
    uint64_t generation() const { return generation_; }

   private:
    friend class Lifetime;
    Ticket(std::weak_ptr<const State> state, uint64_t generation)
        : state_(std::move(state)), generation_(generation) {}
    std::weak_ptr<const State> state_;
    uint64_t generation_ = 0;
  };

  Lifetime() = default;
  ~Lifetime() { end(); }
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  // A ticket of the current generation.
  Ticket ticket() const { return Ticket(shared(), generation_); }
  // Starts a new generation: every ticket taken before is stale.
  Ticket renew() {
    next();
    return ticket();
  }
  // The same without a ticket.
  void next() {
    ++generation_;
    if (state_) state_->generation = generation_;
  }
  // Ends the owner's life early (dispose): every ticket is stale for good.
  void end() {
    ended_ = true;
    if (state_) state_->ended = true;
  }
  bool ended() const { return ended_; }
  uint64_t generation() const { return generation_; }

 private:
  // Made at the first ticket: many owners (one per tweet) never hand one out.
  const std::shared_ptr<State>& shared() const {
    if (!state_) state_ = std::make_shared<State>(State{generation_, ended_});
    return state_;
  }

  mutable std::shared_ptr<State> state_;
  uint64_t generation_ = 0;
  bool ended_ = false;
};

// Wraps a callback so that it runs only while the ticket is alive.
template <class F>
auto guarded(Lifetime::Ticket ticket, F f) {
  return [ticket = std::move(ticket), f = std::move(f)](auto&&... args) mutable {
    if (ticket.alive()) f(std::forward<decltype(args)>(args)...);
  };
}

}  // namespace platform
