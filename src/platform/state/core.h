#pragma once
// The provider container's machinery: provider identity, elements (one live
// instance of a provider in a container), references handed to a provider's
// builder, subscriptions and observers. Typed providers live in providers.h.

#include "platform/async/clock.h"
#include "platform/async/lifetime.h"

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

class QObject;

namespace platform::state {

class ElementBase;
class ContainerCore;
template <class T>
class FutureProvider;
class FamilyBase;
class Ref;

struct ProviderOptions {
  QString name;  // empty: the provider logger does not log it
  bool autoDispose = false;
};

// Providers are global objects (or family members) that outlive every
// container that builds them.
class ProviderBase {
 public:
  explicit ProviderBase(ProviderOptions options) : options_(std::move(options)) {}
  virtual ~ProviderBase() = default;
  ProviderBase(const ProviderBase&) = delete;
  ProviderBase& operator=(const ProviderBase&) = delete;

  const QString& name() const { return options_.name; }
  bool isAutoDispose() const { return options_.autoDispose; }
  const ProviderOptions& options() const { return options_; }
  // The provider's kind with its type arguments: "StateNotifierProvider<N, S>".
  virtual QString typeName() const = 0;
  virtual std::shared_ptr<ElementBase> createElement() const = 0;

  const FamilyBase* family() const { return family_; }
  // Family members are shared objects kept alive by their elements; global
  // providers live for the program and give nothing here.
  std::shared_ptr<const ProviderBase> member() const { return self_.lock(); }

 protected:
  QString kindPrefix() const { return isAutoDispose() ? QStringLiteral("AutoDispose") : QString(); }

 private:
  friend class FamilyBase;
  ProviderOptions options_;
  const FamilyBase* family_ = nullptr;
  std::weak_ptr<const ProviderBase> self_;
};

class FamilyBase {
 public:
  explicit FamilyBase(ProviderOptions options) : options_(std::move(options)) {}
  virtual ~FamilyBase() = default;
  FamilyBase(const FamilyBase&) = delete;
  FamilyBase& operator=(const FamilyBase&) = delete;
  const ProviderOptions& options() const { return options_; }
  // A member going away: the family forgets it (called while it is whole).
  virtual void forget(const ProviderBase& member) const = 0;

 protected:
  void adopt(ProviderBase& member, const std::shared_ptr<const ProviderBase>& self) const {
    member.family_ = this;
    member.self_ = self;
  }
  // For a family that goes before its members: they forget it.
  static void disown(ProviderBase& member) { member.family_ = nullptr; }

 private:
  ProviderOptions options_;
};

// Replaces how a provider (or every member of a family) is built in one
// container and the scopes below it.
struct Override {
  const ProviderBase* provider = nullptr;
  std::shared_ptr<const ProviderBase> replacement;
  const FamilyBase* family = nullptr;
  std::function<std::shared_ptr<const ProviderBase>(const ProviderBase& member)> familyReplacement;
};

// What an observer learns about a provider's value.
struct ObservedValue {
  enum class Kind { plain, loading, data, error, failed };
  Kind kind = Kind::plain;
  // Both made when asked: only a logger printing fine lines reads them, and
  // a type's name means demangling it.
  std::function<QString()> typeName;
  std::function<QString()> text;  // the loaded value's text form
  std::exception_ptr error;
};

class ProviderObserver {
 public:
  virtual ~ProviderObserver() = default;
  virtual void didAddProvider(const ProviderBase&, const ObservedValue&) {}
  virtual void didUpdateProvider(const ProviderBase&, const ObservedValue& /*previous*/,
                                 const ObservedValue& /*next*/) {}
  virtual void didDisposeProvider(const ProviderBase&) {}
};

class CircularDependencyError : public std::logic_error {
 public:
  CircularDependencyError() : std::logic_error("a provider depends on itself") {}
};

class ProviderDisposedError : public std::runtime_error {
 public:
  ProviderDisposedError()
      : std::runtime_error("the provider was disposed before its value arrived") {}
};

// How a listener or dependent reacts: to every new value, or only when the
// provider builds anew (a new notifier, a new future).
enum ChangeFlags : int { kOnValue = 1, kOnRebuild = 2, kOnAny = 3 };

class ElementBase : public std::enable_shared_from_this<ElementBase> {
 public:
  virtual ~ElementBase() = default;

  // `replacement`: the override that builds in the origin's stead, if any.
  void attach(const std::shared_ptr<ContainerCore>& core, const ProviderBase& origin,
              std::shared_ptr<const ProviderBase> replacement);
  const ProviderBase& origin() const { return *origin_; }
  const ProviderBase& creator() const {
    return rare_ && rare_->replacement ? *rare_->replacement : *origin_;
  }
  std::shared_ptr<ContainerCore> core() const { return core_.lock(); }
  bool mounted() const { return mounted_; }
  bool building() const { return building_; }
  uint64_t generation() const { return lifetime_.generation(); }
  // For delayed callbacks: dead once the element is disposed or rebuilt.
  platform::Lifetime::Ticket ticket() const { return lifetime_.ticket(); }

  void mount();
  void rebuild();
  void dispose();

  int addListener(int flags, std::function<void()> callback);
  void removeListener(int id);
  bool hasListeners() const { return !listeners_.empty() || !dependents_.empty(); }

  void addDependency(const std::shared_ptr<ElementBase>& dependency, int flags);
  void addBuildListener(std::function<void()> remove);
  void addDisposeCallback(std::function<void()> callback);
  // A reader that used this value outside its build (a notifier awaiting a
  // future): it goes when this one is dropped.
  void addReader(const std::shared_ptr<ElementBase>& reader);
  // Disposes this element with every element that watches or read it,
  // rebuilding none: the next read builds each anew.
  void drop();
  void retainKeepAlive() { ++keepAlive_; }
  void releaseKeepAlive(uint64_t generation);
  // Keeps this build alive for the duration (see Ref::cacheFor).
  void cacheFor(Duration duration);

  void maybeDispose();
  // A read without a listener: dispose later unless someone starts listening.
  void scheduleDisposeCheck();

  // Coroutines waiting for the next settled value (future providers).
  void addSettleWaiter(std::function<void()> resume) {
    rare().settleWaiters.push_back(std::move(resume));
  }

  virtual ObservedValue observe() const = 0;

 protected:
  virtual void runBuild(const Ref& ref) = 0;
  virtual void setBuildError(std::exception_ptr error) = 0;
  virtual void disposeBuild() = 0;
  // Whether the last build gave a value that listeners must hear about.
  virtual bool lastBuildChanged() const { return true; }

  // For values set between builds (a notifier's state, a settled future).
  void valueChanged(const ObservedValue& previous);
  void resumeSettleWaiters();

 private:
  struct Listener {
    int id;
    int flags;
    std::shared_ptr<std::function<void()>> callback;
  };
  struct Dependency {
    std::shared_ptr<ElementBase> element;
    int flags;
  };
  struct Dependent {
    ElementBase* element;
    int flags;
  };
  // What few elements use. Thousands of elements (one per tweet seen in the
  // last minutes) are alive at once, so each carries only a pointer for it.
  struct Rare {
    std::shared_ptr<const ProviderBase> replacement;  // an override's
    std::vector<std::weak_ptr<ElementBase>> readers;
    std::vector<std::function<void()>> disposeCallbacks;
    std::vector<std::function<void()>> buildListeners;
    std::vector<std::function<void()>> settleWaiters;
  };
  Rare& rare() {
    if (!rare_) rare_ = std::make_unique<Rare>();
    return *rare_;
  }
  void buildGuarded();
  void runDisposeCallbacks();
  void notify(int flags);
  void releaseDependencies(std::vector<Dependency>& deps);
  // The index of `dependent` among this one's dependents, or -1; looked for
  // first from `hint` down, where it was before removals shifted it.
  ptrdiff_t findDependent(const ElementBase* dependent, size_t hint) const;

  std::weak_ptr<ContainerCore> core_;
  const ProviderBase* origin_ = nullptr;
  std::shared_ptr<const ProviderBase> originRef_;  // a family member's, kept alive
  bool mounted_ = false;
  bool building_ = false;
  bool disposeCheckQueued_ = false;
  int keepAlive_ = 0;
  int nextListenerId_ = 0;
  platform::Lifetime lifetime_;  // a new generation at each rebuild, ended on dispose
  // Flat and small: a tweet watches a handful of providers, and a provider
  // every tweet watches has thousands of dependents, one entry each.
  std::vector<Listener> listeners_;
  std::vector<Dependent> dependents_;
  std::vector<Dependency> dependencies_;
  std::vector<Dependency>* newDependencies_ = nullptr;  // filled while building
  std::unique_ptr<Rare> rare_;
};

class ContainerCore : public std::enable_shared_from_this<ContainerCore> {
 public:
  ContainerCore(std::shared_ptr<ContainerCore> parent, std::vector<Override> overrides,
                std::vector<std::shared_ptr<ProviderObserver>> observers, Clock* clock);
  ~ContainerCore();

  std::shared_ptr<ElementBase> elementFor(const ProviderBase& provider);
  std::shared_ptr<ElementBase> existingElement(const ProviderBase& provider) const;
  void removeElement(const ElementBase& element);
  Clock& clock() const { return *clock_; }
  QObject* context() const { return context_.get(); }
  bool disposed() const { return disposed_; }
  void disposeAll();

  bool hasObservers() const;
  void forEachObserver(const std::function<void(ProviderObserver&)>& call) const;

  // Releases a keep-alive of the element's build after the duration; a
  // rebuild or disposal before then makes it a no-op.
  void releaseAfter(Duration duration, ElementBase& element);

 private:
  ContainerCore& ownerFor(const ProviderBase& provider);
  std::shared_ptr<const ProviderBase> overrideFor(const ProviderBase& provider) const;

  std::shared_ptr<ContainerCore> parent_;
  std::vector<Override> overrides_;
  std::vector<std::shared_ptr<ProviderObserver>> observers_;
  Clock* clock_;
  std::unique_ptr<QObject> context_;
  std::unordered_map<const ProviderBase*, std::shared_ptr<ElementBase>> elements_;
  std::vector<std::weak_ptr<ElementBase>> creationOrder_;
  size_t removedSinceSweep_ = 0;
  bool disposed_ = false;

  // Thousands of keep-alives are pending while scrolling (one per tweet):
  // one queue entry each, earliest first, and one timer for the earliest.
  struct Expiry {
    Duration deadline;
    std::weak_ptr<ElementBase> element;
    uint64_t generation;
  };
  void armExpiry();
  void runExpiries();
  std::deque<Expiry> expiries_;
  TimerHandle expiryTimer_;
  Duration armedFor_{0};
};

// Keeps an auto-dispose provider alive until closed; a rebuild of the
// provider closes every link of the old build.
class KeepAliveLink {
 public:
  KeepAliveLink() = default;
  KeepAliveLink(std::weak_ptr<ElementBase> element, uint64_t generation)
      : element_(std::move(element)),
        generation_(generation),
        open_(std::make_shared<bool>(true)) {}
  void close();

 private:
  std::weak_ptr<ElementBase> element_;
  uint64_t generation_ = 0;
  std::shared_ptr<bool> open_;
};

// Removes a listener when it goes out of scope: hold one per watched
// provider in a widget, and the widget stops listening when it is destroyed.
class ProviderSubscription {
 public:
  ProviderSubscription() = default;
  ProviderSubscription(std::weak_ptr<ElementBase> element, int id)
      : element_(std::move(element)), id_(id) {}
  ProviderSubscription(ProviderSubscription&& other) noexcept;
  ProviderSubscription& operator=(ProviderSubscription&& other) noexcept;
  ProviderSubscription(const ProviderSubscription&) = delete;
  ProviderSubscription& operator=(const ProviderSubscription&) = delete;
  ~ProviderSubscription() { close(); }
  void close();
  bool isActive() const;

 private:
  std::weak_ptr<ElementBase> element_;
  int id_ = -1;
};

// The reference a provider's builder gets. Cheap to copy; notifiers keep it.
// After its build is over (rebuilt or disposed), watch() acts as read().
class Ref {
 public:
  Ref(std::weak_ptr<ElementBase> element, uint64_t generation, std::weak_ptr<ContainerCore> core)
      : element_(std::move(element)), generation_(generation), core_(std::move(core)) {}

  // The value, rebuilding this provider whenever it changes.
  template <class L>
  typename L::Value watch(const L& listenable) const;
  // The value, without depending on it.
  template <class L>
  typename L::Value read(const L& listenable) const;
  // Calls back on every change for as long as this build lasts.
  template <class L>
  void listen(const L& listenable, std::function<void(const typename L::Value&)> callback,
              bool fireImmediately = false) const;

  // co_await: the data of a future provider (its error rethrown). The watch
  // form rebuilds this provider when that one builds a new future; the read
  // form does not, but a drop of that one takes this one with it.
  template <class T>
  QCoro::Task<T> watchFuture(const FutureProvider<T>& provider) const;
  template <class T>
  QCoro::Task<T> readFuture(const FutureProvider<T>& provider) const;

  void onDispose(std::function<void()> callback) const;
  KeepAliveLink keepAlive() const;
  // Keeps this provider alive for the duration from now; a rebuild or a
  // disposal ends that.
  void cacheFor(Duration duration) const;
  void invalidateSelf() const;
  // Disposes the provider with all that watched or read it (see ElementBase::drop).
  void drop(const ProviderBase& provider) const;
  Clock& clock() const;
  // True while this build is the provider's current one.
  bool mounted() const;

  std::shared_ptr<ContainerCore> core() const;

 private:
  std::shared_ptr<ElementBase> current() const;

  std::weak_ptr<ElementBase> element_;
  uint64_t generation_;
  std::weak_ptr<ContainerCore> core_;
};

// --- template members -------------------------------------------------------

namespace detail {
template <class L>
int subscribe(const std::shared_ptr<ElementBase>& element,
              std::function<void(const typename L::Value&)> callback, bool fireImmediately) {
  std::weak_ptr<ElementBase> weak = element;
  auto call = [weak, callback = std::move(callback)] {
    auto e = weak.lock();
    if (!e || !e->mounted()) return;
    std::optional<typename L::Value> value;
    try {
      value.emplace(L::get(*e));
    } catch (...) {
      return;  // a failed build has no value to report
    }
    callback(*value);
  };
  if (fireImmediately) call();
  return element->addListener(L::kFlags, std::move(call));
}
}  // namespace detail

template <class L>
typename L::Value Ref::watch(const L& listenable) const {
  auto self = current();
  if (!self) return read(listenable);
  auto dependency = self->core()->elementFor(listenable.providerBase());
  self->addDependency(dependency, L::kFlags);
  return L::get(*dependency);
}

template <class L>
typename L::Value Ref::read(const L& listenable) const {
  auto c = core();
  auto element = c->elementFor(listenable.providerBase());
  if (!element->hasListeners()) element->scheduleDisposeCheck();
  return L::get(*element);
}

template <class L>
void Ref::listen(const L& listenable, std::function<void(const typename L::Value&)> callback,
                 bool fireImmediately) const {
  auto self = current();
  if (!self) return;
  auto element = self->core()->elementFor(listenable.providerBase());
  const int id = detail::subscribe<L>(element, std::move(callback), fireImmediately);
  std::weak_ptr<ElementBase> weak = element;
  self->addBuildListener([weak, id] {
    if (auto e = weak.lock()) {
      e->removeListener(id);
      e->maybeDispose();
    }
  });
}

}  // namespace platform::state
