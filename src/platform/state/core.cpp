/*
 * Runs the life of provider elements. A container creates an element on first request, its build
 * records what it watches, and changes travel back to the dependents as rebuilds and to listeners
 * as calls. An auto-dispose element ends when it has no listener, dependent or keep-alive hold
 * left; a drop or the end of the container disposes elements regardless. Holds, expiries and
 * queued checks carry the generation of the build they belong to and do nothing for a later one.
 */
#include "platform/state/core.h"

#include "platform/logging/logger.h"

#include <QObject>
#include <QTimer>

#include <algorithm>

namespace platform::state {

namespace {
const Logger& containerLog() { return Logger::get(QStringLiteral("ProviderContainer")); }
}  // namespace

// --- ElementBase --------------------------------------------------------------

namespace {
// Serves both directions of a link: `&*` gives a plain pointer from the shared pointer of a
// Dependency and from the raw one of a Dependent.
template <class Entries>
auto findElement(Entries& entries, const ElementBase* element) {
  return std::find_if(entries.begin(), entries.end(),
                      [element](const auto& e) { return &*e.element == element; });
}

// Gives the memory of a list that emptied or shrank well below its size
// back: long lists (a provider all tweets watch) shrink as tweets go.
template <class V>
void trim(V& entries) {
  // With a capacity of 100 the list shrinks at 25 entries but not at 26, so small changes do not
  // reallocate each time.
  if (entries.size() * 4 <= entries.capacity()) entries.shrink_to_fit();
}
}  // namespace

// Must come before mount, whose build and observer calls need the core and the origin. An
// overridden provider keeps its origin as identity; the replacement is held here so that it lives
// as long as the element.
void ElementBase::attach(const std::shared_ptr<ContainerCore>& core, const ProviderBase& origin,
                         std::shared_ptr<const ProviderBase> replacement) {
  core_ = core;
  origin_ = &origin;
  originRef_ = origin.member();
  if (replacement) rare().replacement = std::move(replacement);
}

void ElementBase::buildGuarded() {
  auto self = shared_from_this();
  std::vector<Dependency> fresh;
  // While this is set, addDependency collects into the local list; it is reset before that list
  // goes out of scope.
  newDependencies_ = &fresh;
  building_ = true;
  try {
    runBuild(Ref(self, generation(), core_));
  } catch (...) {
    // A failed build becomes the element's state. What it watched until then is still taken over
    // below, so a change there builds it again.
    setBuildError(std::current_exception());
  }
  building_ = false;
  newDependencies_ = nullptr;
  // Drop what the old build watched and the new one does not, only now, so a
  // dependency watched by both builds is never disposed in between.
  auto old = std::move(dependencies_);
  dependencies_ = std::move(fresh);
  if (dependencies_.size() < dependencies_.capacity()) dependencies_.shrink_to_fit();
  // If the old build watched A and B and the new one B and C, only A is left in the old list and
  // released.
  std::erase_if(old, [this](const Dependency& d) {
    return findElement(dependencies_, d.element.get()) != dependencies_.end();
  });
  releaseDependencies(old);
}

void ElementBase::mount() {
  // Set before the build, because a Ref counts as current only while its element is mounted.
  mounted_ = true;
  buildGuarded();
  if (auto c = core(); c && c->hasObservers()) {
    const ObservedValue value = observe();
    c->forEachObserver([&](ProviderObserver& o) { o.didAddProvider(origin(), value); });
  }
}

void ElementBase::runDisposeCallbacks() {
  if (!rare_) return;
  // Both lists are moved out first, so a callback that registers something or comes back here does
  // not alter the list being walked, and none runs twice.
  auto callbacks = std::move(rare_->disposeCallbacks);
  rare_->disposeCallbacks.clear();
  auto listeners = std::move(rare_->buildListeners);
  rare_->buildListeners.clear();
  for (auto& remove : listeners) remove();
  for (auto& callback : callbacks) {
    try {
      callback();
    } catch (...) {
      containerLog().severe(QStringLiteral("a dispose callback failed"), std::current_exception());
    }
  }
}

// Does nothing during the element's own build, so a build that invalidates itself does not
// recurse. The old build is torn down fully before the new one starts, and dependents hear of it
// only if the result changed.
void ElementBase::rebuild() {
  if (!mounted_ || building_) return;
  auto self = shared_from_this();
  auto c = core();
  const bool observed = c && c->hasObservers();
  ObservedValue previous;
  if (observed) previous = observe();
  runDisposeCallbacks();
  // The holds of the old build lapse with it; releaseKeepAlive ignores their later release because
  // the generation differs.
  keepAlive_ = 0;
  disposeBuild();
  lifetime_.next();
  buildGuarded();
  // The build can lead to this element being dropped, and then there is nobody left to tell.
  if (!mounted_) return;
  if (lastBuildChanged()) {
    if (observed) {
      const ObservedValue next = observe();
      c->forEachObserver(
          [&](ProviderObserver& o) { o.didUpdateProvider(origin(), previous, next); });
    }
    notify(kOnRebuild | kOnValue);
  }
  // Waiters go on even when the value stayed the same: they wait for the build, not for a change.
  resumeSettleWaiters();
  maybeDispose();
}

// Announces a change made outside a build. One made during a build is left out, since rebuild
// reports the outcome at its end. Dependents and listeners that asked for rebuilds only are not
// called.
void ElementBase::valueChanged(const ObservedValue& previous) {
  if (!mounted_ || building_) return;
  auto self = shared_from_this();
  if (auto c = core(); c && c->hasObservers()) {
    const ObservedValue next = observe();
    c->forEachObserver([&](ProviderObserver& o) { o.didUpdateProvider(origin(), previous, next); });
  }
  notify(kOnValue);
}

// Rebuilds the dependents before calling the listeners, so a listener finds those dependents up to
// date. The dependents are collected first, because each rebuild may alter the list.
void ElementBase::notify(int flags) {
  auto self = shared_from_this();
  std::vector<std::pair<ElementBase*, size_t>> toRebuild;
  for (size_t i = 0; i < dependents_.size(); ++i) {
    if (dependents_[i].flags & flags) toRebuild.emplace_back(dependents_[i].element, i);
  }
  for (const auto& [dependent, index] : toRebuild) {
    // A rebuild above may have let this one go.
    if (findDependent(dependent, index) < 0) continue;
    auto keep = dependent->shared_from_this();
    dependent->rebuild();
  }
  // A listener added during the round waits for the next change, and one removed by an earlier
  // callback is skipped. The shared callback stays alive even if it removes itself.
  const auto snapshot = listeners_;
  for (const auto& listener : snapshot) {
    if (!(listener.flags & flags)) continue;
    const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                        [&](const Listener& l) { return l.id == listener.id; });
    if (!stillThere) continue;
    try {
      (*listener.callback)();
    } catch (...) {
      containerLog().severe(QStringLiteral("a provider listener failed"), std::current_exception());
    }
  }
}

// The hint is the index at collection time. If A leaves A, B, C, D, the search for C starts at
// index 2, finds D and then C at 1. An empty list gives a start of -1, so neither loop runs.
ptrdiff_t ElementBase::findDependent(const ElementBase* dependent, size_t hint) const {
  const auto n = static_cast<ptrdiff_t>(dependents_.size());
  const auto from = std::min(static_cast<ptrdiff_t>(hint), n - 1);
  // Removals only move an entry down; one added anew is further up.
  for (ptrdiff_t i = from; i >= 0; --i) {
    if (dependents_[static_cast<size_t>(i)].element == dependent) return i;
  }
  for (ptrdiff_t i = from + 1; i < n; ++i) {
    if (dependents_[static_cast<size_t>(i)].element == dependent) return i;
  }
  return -1;
}

void ElementBase::resumeSettleWaiters() {
  if (!rare_) return;
  // Moved out first, since a resumed waiter may wait again and would add to the list being walked.
  auto waiters = std::move(rare_->settleWaiters);
  rare_->settleWaiters.clear();
  for (auto& resume : waiters) resume();
}

int ElementBase::addListener(int flags, std::function<void()> callback) {
  // Ids count up and are not handed out again, so a late removal cannot hit a newer listener.
  const int id = nextListenerId_++;
  listeners_.push_back({id, flags, std::make_shared<std::function<void()>>(std::move(callback))});
  return id;
}

void ElementBase::removeListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
  trim(listeners_);
}

// Links both ways: a shared pointer to the dependency, which keeps it alive, and a raw pointer
// back, which releaseDependencies has to remove. Watching the same provider twice joins the flags
// in one entry.
void ElementBase::addDependency(const std::shared_ptr<ElementBase>& dependency, int flags) {
  // Catches only an element that watches itself; longer circles are found in elementFor.
  if (dependency.get() == this) throw CircularDependencyError();
  // Outside a build, as after an await in an asynchronous one, the entry goes straight into the
  // current list.
  auto& target = newDependencies_ ? *newDependencies_ : dependencies_;
  if (auto it = findElement(target, dependency.get()); it != target.end()) {
    it->flags |= flags;
  } else {
    target.push_back({dependency, flags});
  }
  auto& dependents = dependency->dependents_;
  // Searched from the end: the entry of a rebuild is usually among the last.
  auto it = std::find_if(dependents.rbegin(), dependents.rend(),
                         [this](const Dependent& d) { return d.element == this; });
  if (it != dependents.rend()) {
    it->flags |= flags;
  } else {
    dependents.push_back({this, flags});
  }
}

// The back link goes before the check, since maybeDispose spares an element that has dependents. A
// chain comes down in one call: a released element that disposes itself releases its own
// dependencies in turn.
void ElementBase::releaseDependencies(std::vector<Dependency>& deps) {
  for (auto& entry : deps) {
    auto& dependents = entry.element->dependents_;
    if (auto it = findElement(dependents, this); it != dependents.end()) {
      dependents.erase(it);
      trim(dependents);
    }
    entry.element->maybeDispose();
  }
  deps.clear();
}

void ElementBase::addBuildListener(std::function<void()> remove) {
  rare().buildListeners.push_back(std::move(remove));
}

void ElementBase::addDisposeCallback(std::function<void()> callback) {
  rare().disposeCallbacks.push_back(std::move(callback));
}

// Readers are held weakly and do not keep this element alive; they are recorded so that drop can
// reach them.
void ElementBase::addReader(const std::shared_ptr<ElementBase>& reader) {
  if (reader.get() == this) return;
  auto& readers = rare().readers;
  std::erase_if(readers, [](const auto& r) { return r.expired(); });
  const bool known = std::any_of(readers.begin(), readers.end(),
                                 [&](const auto& r) { return r.lock() == reader; });
  if (!known) readers.push_back(reader);
}

// Takes down everything that depends on this element first, then the element itself. The strong
// pointers are collected beforehand, because each drop changes the lists. An element reached by
// two paths is disposed once, as the second call finds it unmounted.
void ElementBase::drop() {
  if (!mounted_) return;
  auto self = shared_from_this();
  std::vector<std::shared_ptr<ElementBase>> below;
  for (const auto& d : dependents_) below.push_back(d.element->shared_from_this());
  if (rare_) {
    for (const auto& reader : rare_->readers)
      if (auto r = reader.lock()) below.push_back(std::move(r));
    // Cleared before going down, so two providers that read each other do not drop each other
    // without end.
    rare_->readers.clear();
  }
  for (const auto& element : below) element->drop();
  dispose();
}

void ElementBase::releaseKeepAlive(uint64_t generation) {
  // Without the generation check, closing a link of an old build would take away a hold the new
  // build has made.
  if (generation != this->generation() || keepAlive_ == 0) return;
  --keepAlive_;
  maybeDispose();
}

// Takes a hold that the container gives back after the duration. Without a container nobody would
// release it, so none is taken.
void ElementBase::cacheFor(Duration duration) {
  auto c = core();
  if (!c) return;
  retainKeepAlive();
  c->releaseAfter(duration, *this);
}

void ElementBase::maybeDispose() {
  // The origin decides here, even when a replacement does the building.
  if (!mounted_ || building_ || !origin_->isAutoDispose()) return;
  if (!listeners_.empty() || !dependents_.empty() || keepAlive_ > 0) return;
  dispose();
}

// The zero timer fires once control is back in the event loop, so code that just obtained the
// element can still watch or hold it before maybeDispose looks.
void ElementBase::scheduleDisposeCheck() {
  if (!origin_->isAutoDispose() || disposeCheckQueued_) return;
  auto c = core();
  if (!c) return;
  disposeCheckQueued_ = true;
  // The element and its generation, not a ticket: most elements never need
  // one (see Lifetime).
  QTimer::singleShot(0, c->context(), [weak = weak_from_this(), generation = generation()] {
    auto self = weak.lock();  // maybeDispose may drop the last owner
    if (!self || !self->mounted_ || self->generation() != generation) return;
    self->disposeCheckQueued_ = false;
    self->maybeDispose();
  });
}

// The element is unmounted first, so calls that come back here stop at once and dispose callbacks
// see a Ref that is no longer mounted. The local pointer keeps the object alive after
// removeElement takes it from the map.
void ElementBase::dispose() {
  if (!mounted_) return;
  auto self = shared_from_this();
  mounted_ = false;
  lifetime_.end();
  runDisposeCallbacks();
  disposeBuild();
  releaseDependencies(dependencies_);
  dependencies_.shrink_to_fit();
  if (rare_) rare_->readers.clear();
  listeners_.clear();
  listeners_.shrink_to_fit();
  // No further build will come, so anything still waiting for one has to be released now.
  resumeSettleWaiters();
  if (auto c = core()) {
    c->removeElement(*this);
    c->forEachObserver([&](ProviderObserver& o) { o.didDisposeProvider(origin()); });
  }
}

// --- ContainerCore --------------------------------------------------------------

ContainerCore::ContainerCore(std::shared_ptr<ContainerCore> parent, std::vector<Override> overrides,
                             std::vector<std::shared_ptr<ProviderObserver>> observers, Clock* clock)
    : parent_(std::move(parent)),
      overrides_(std::move(overrides)),
      observers_(std::move(observers)),
      clock_(clock     ? clock
             : parent_ ? &parent_->clock()
                       : &Clock::system()),
      context_(std::make_unique<QObject>()) {}

ContainerCore::~ContainerCore() { disposeAll(); }

// An override of the provider itself wins over one of its family, whatever their order in the
// list; among equals the first wins.
std::shared_ptr<const ProviderBase> ContainerCore::overrideFor(const ProviderBase& provider) const {
  for (const auto& o : overrides_) {
    if (o.provider == &provider) return o.replacement;
  }
  for (const auto& o : overrides_) {
    if (o.family && o.family == provider.family()) return o.familyReplacement(provider);
  }
  return nullptr;
}

// Walks up until a container has the element, overrides the provider or is the root. A provider
// nobody overrides is therefore built in the root and shared by all nested containers.
ContainerCore& ContainerCore::ownerFor(const ProviderBase& provider) {
  ContainerCore* c = this;
  for (;;) {
    if (c->elements_.count(&provider)) return *c;
    const bool overridden =
        std::any_of(c->overrides_.begin(), c->overrides_.end(), [&](const Override& o) {
          return o.provider == &provider || (o.family && o.family == provider.family());
        });
    if (overridden || !c->parent_) return *c;
    c = c->parent_.get();
  }
}

// Never creates an element, but looks in the parents too, so a call through a nested container can
// reach an element of its parent.
std::shared_ptr<ElementBase> ContainerCore::existingElement(const ProviderBase& provider) const {
  for (const ContainerCore* c = this; c; c = c->parent_.get()) {
    auto it = c->elements_.find(&provider);
    if (it != c->elements_.end()) return it->second;
  }
  return nullptr;
}

std::shared_ptr<ElementBase> ContainerCore::elementFor(const ProviderBase& provider) {
  if (disposed_) throw std::logic_error("the provider container was disposed");
  ContainerCore& owner = ownerFor(provider);
  auto it = owner.elements_.find(&provider);
  if (it != owner.elements_.end()) {
    // Found while still building means a circle: A's build asked for B, whose build asks for A.
    if (it->second->building()) throw CircularDependencyError();
    return it->second;
  }
  auto replacement = owner.overrideFor(provider);
  auto element = (replacement ? *replacement : provider).createElement();
  element->attach(owner.shared_from_this(), provider, std::move(replacement));
  // Registered before mount, so that a circle meets this element instead of creating a second one
  // and recursing.
  owner.elements_[&provider] = element;
  owner.creationOrder_.push_back(element);
  element->mount();
  return element;
}

void ContainerCore::removeElement(const ElementBase& element) {
  auto it = elements_.find(&element.origin());
  // Only this very element is erased, not another one registered since for the same provider.
  if (it != elements_.end() && it->second.get() == &element) elements_.erase(it);
  // Thousands of per-tweet elements expire together while scrolling: the
  // gone ones are swept once they could be half the list, not per removal.
  if (++removedSinceSweep_ * 2 < creationOrder_.size()) return;
  // With 100 entries, 49 removals return early and the 50th sweeps. The element being removed is
  // still held by dispose, so its own entry stays until a later sweep.
  std::erase_if(creationOrder_, [](const std::weak_ptr<ElementBase>& w) { return w.expired(); });
  removedSinceSweep_ = 0;
}

void ContainerCore::releaseAfter(Duration duration, ElementBase& element) {
  // A negative duration counts as zero.
  const Duration deadline = clock_->elapsed() + std::max(duration, Duration(0));
  // After every entry due at the same time or earlier: in order of asking.
  auto at = std::upper_bound(expiries_.begin(), expiries_.end(), deadline,
                             [](Duration d, const Expiry& e) { return d < e.deadline; });
  const bool first = at == expiries_.begin();
  expiries_.insert(at, {deadline, element.weak_from_this(), element.generation()});
  // One timer serves the whole list and is set for its front, so an entry further back changes
  // nothing.
  if (first) armExpiry();
}

void ContainerCore::armExpiry() {
  if (expiries_.empty()) {
    expiryTimer_.cancel();
    return;
  }
  const Duration deadline = expiries_.front().deadline;
  if (expiryTimer_.isActive() && armedFor_ == deadline) return;
  expiryTimer_.cancel();
  armedFor_ = deadline;
  expiryTimer_ = clock_->singleShot(deadline - clock_->elapsed(), [this] { runExpiries(); });
}

void ContainerCore::runExpiries() {
  // A release may drop the last owner of this container while the loop runs.
  auto self = shared_from_this();
  // A timer that fires a little early still serves its entry: armed for 100 with the clock at 99,
  // this gives 100.
  const Duration now = std::max(clock_->elapsed(), armedFor_);
  // One at a time: a release may dispose providers that ask for new ones.
  while (!expiries_.empty() && expiries_.front().deadline <= now) {
    Expiry due = std::move(expiries_.front());
    // Taken off before the release, which may itself insert new entries.
    expiries_.pop_front();
    if (auto e = due.element.lock()) e->releaseKeepAlive(due.generation);
  }
  if (!disposed_) armExpiry();
}

// Reached from ProviderContainer's destructor and from the core's own; the flag makes the second
// call do nothing and lets elementFor refuse requests from dispose callbacks.
void ContainerCore::disposeAll() {
  if (disposed_) return;
  disposed_ = true;
  expiryTimer_.cancel();
  expiries_.clear();
  // Dependents were created after what they watch: dispose newest first.
  auto order = std::move(creationOrder_);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (auto e = it->lock()) e->dispose();
  }
  elements_.clear();
}

// Includes the parents, because forEachObserver reports to them as well. Callers ask first to
// avoid observing values nobody will see.
bool ContainerCore::hasObservers() const {
  for (const ContainerCore* c = this; c; c = c->parent_.get()) {
    if (!c->observers_.empty()) return true;
  }
  return false;
}

void ContainerCore::forEachObserver(const std::function<void(ProviderObserver&)>& call) const {
  for (const ContainerCore* c = this; c; c = c->parent_.get()) {
    for (const auto& o : c->observers_) {
      try {
        call(*o);
      } catch (...) {
        containerLog().severe(QStringLiteral("a provider observer failed"),
                              std::current_exception());
      }
    }
  }
}

// --- links, subscriptions, refs ---------------------------------------------

void KeepAliveLink::close() {
  if (!open_ || !*open_) return;
  *open_ = false;
  // The flag was cleared first, so closing twice gives back one hold only.
  if (auto e = element_.lock()) e->releaseKeepAlive(generation_);
}

ProviderSubscription::ProviderSubscription(ProviderSubscription&& other) noexcept
    : element_(std::move(other.element_)), id_(other.id_) {
  // The emptied subscription counts as closed, so its destruction leaves the listener alone.
  other.id_ = -1;
}

ProviderSubscription& ProviderSubscription::operator=(ProviderSubscription&& other) noexcept {
  if (this != &other) {
    // The listener held so far is removed first; otherwise nothing would be left that could remove
    // it.
    close();
    element_ = std::move(other.element_);
    id_ = other.id_;
    other.id_ = -1;
  }
  return *this;
}

void ProviderSubscription::close() {
  if (id_ < 0) return;
  const int id = id_;
  // Cleared before maybeDispose, whose dispose callbacks may close this subscription again.
  id_ = -1;
  if (auto e = element_.lock()) {
    e->removeListener(id);
    e->maybeDispose();
  }
  element_.reset();
}

bool ProviderSubscription::isActive() const {
  auto e = element_.lock();
  return id_ >= 0 && e && e->mounted();
}

// Null when the element is gone, disposed or already in a later build, so a Ref kept by an old
// build cannot act on a newer one.
std::shared_ptr<ElementBase> Ref::current() const {
  auto e = element_.lock();
  if (!e || !e->mounted() || e->generation() != generation_) return nullptr;
  return e;
}

std::shared_ptr<ContainerCore> Ref::core() const {
  auto c = core_.lock();
  if (!c) throw std::logic_error("the provider container is gone");
  return c;
}

bool Ref::mounted() const { return current() != nullptr; }

Clock& Ref::clock() const { return core()->clock(); }

// For a build that is over the callback runs at once, so something an asynchronous build opened
// too late is still cleaned up.
void Ref::onDispose(std::function<void()> callback) const {
  if (auto self = current()) {
    self->addDisposeCallback(std::move(callback));
  } else {
    callback();  // this build is already over
  }
}

KeepAliveLink Ref::keepAlive() const {
  auto self = current();
  if (!self) return {};
  self->retainKeepAlive();
  return KeepAliveLink(self, generation_);
}

void Ref::cacheFor(Duration duration) const {
  if (auto self = current()) self->cacheFor(duration);
}

void Ref::drop(const ProviderBase& provider) const {
  if (auto element = core()->existingElement(provider)) element->drop();
}

void Ref::invalidateSelf() const {
  // Called during the build itself this has no effect, since rebuild returns while building.
  if (auto self = current()) self->rebuild();
}

}  // namespace platform::state
