#pragma once
// A holder of one immutable state value that tells its listeners about every
// set. After dispose() a set is dropped: late results of work the notifier
// started never reach anyone.

#include "platform/async/lifetime.h"
#include "platform/async/listener_list.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <utility>

namespace platform::state {

// Nothing keeps a notifier alive for its own work. The provider that built
// it ends the subscriptions its `ref.listen` made before it disposes it, so
// such a callback never runs on a disposed notifier. A coroutine member
// takes `ticket()` (or a ticket of a lifetime of its own) before its first
// wait and, after each wait, returns without touching the notifier once the
// ticket is dead: disposed or destroyed.
class StateNotifierBase {
 public:
  virtual ~StateNotifierBase() = default;
  bool mounted() const { return !alive_.ended(); }
  virtual void dispose() { alive_.end(); }

 protected:
  // Dead once the notifier is disposed or gone.
  platform::Lifetime::Ticket ticket() const { return alive_.ticket(); }

 private:
  platform::Lifetime alive_;
};

template <class T>
class StateNotifier : public StateNotifierBase {
 public:
  using State = T;
  using Listener = std::function<void(const T&)>;

  // The provider element holding the notifier hears of each set before the
  // listeners, without a listener of its own: thousands of notifiers (one
  // per tweet) are alive at once.
  class Watcher {
   public:
    virtual void stateChanged(const T& state) = 0;

   protected:
    ~Watcher() = default;
  };

  explicit StateNotifier(T initial) : state_(std::move(initial)) {}

  const T& state() const { return state_; }

  // Returns an id for removeListener.
  int addListener(Listener listener, bool fireImmediately = false) {
    const int id = listeners_.add(std::move(listener));
    if (fireImmediately) listeners_.call(id, state_);
    return id;
  }
  void removeListener(int id) { listeners_.remove(id); }
  // False when another one watches already (a notifier shared by two
  // elements): that one then listens instead.
  bool setWatcher(Watcher* watcher) {
    if (watcher && watcher_ && watcher_ != watcher) return false;
    watcher_ = watcher;
    return true;
  }
  void clearWatcher(const Watcher* watcher) {
    if (watcher_ == watcher) watcher_ = nullptr;
  }

  void dispose() override {
    StateNotifierBase::dispose();
    listeners_.clear();
    watcher_ = nullptr;
  }

 protected:
  // Notifies on every set, equal values included. A listener removed during
  // the round (its view deleted by an earlier one, a dispose) is not called.
  void setState(T value) {
    if (!mounted()) return;
    state_ = std::move(value);
    // Each listener hears the state as it is when its turn comes: an earlier
    // one may have set it again.
    listeners_.callAllAfter(
        [this](const T& state) {
          if (watcher_) watcher_->stateChanged(state);
        },
        state_);
  }

 private:
  T state_;
  Watcher* watcher_ = nullptr;
  ListenerListOf<const T&> listeners_;
};

// The notifier of a state provider: anyone holding it may set the state.
template <class T>
class StateController : public StateNotifier<T> {
 public:
  using StateNotifier<T>::StateNotifier;
  using StateNotifier<T>::setState;
  template <class F>
  void update(F&& change) {
    setState(change(this->state()));
  }
};

}  // namespace platform::state
