/*
 * Pairs each provider kind, which holds a create function, with an element that runs the function
 * and keeps the result for one container. Reads go through the provider's static get(), which
 * casts the element to its ElementType, so an element may only be passed to the kind that made it.
 * runBuild calls the function of creator(), which is the override's when there is one.
 * setBuildError keeps a failed build's error: plain and notifier providers rethrow it to readers,
 * while a future provider holds it as an error state.
 */
#pragma once
// The provider kinds: plain, state, state-notifier and future providers.
// Each is a listenable: Ref::watch/read/listen and the container accept it
// (and `notifier()` of the notifier kinds).

#include "platform/logging/type_name.h"
#include "platform/state/async_value.h"
#include "platform/state/core.h"
#include "platform/state/state_notifier.h"

#include <QCoroTask>

#include <concepts>
#include <memory>
#include <optional>
#include <utility>

namespace platform::state {

namespace detail {
// Types without == never count as equal, and neither does a missing value, so a first build or one
// after an error is reported as a change.
template <class T>
bool sameValue(const std::optional<T>& a, const std::optional<T>& b) {
  if constexpr (std::equality_comparable<T>) {
    return a && b && *a == *b;
  } else {
    return false;
  }
}
}  // namespace detail

// --- plain provider ---------------------------------------------------------

template <class T>
class Provider;

template <class T>
class ValueElement final : public ElementBase {
 public:
  // After a build either value_ or error_ is set; a build's error is thrown anew at every read
  // until a later build clears it.
  const T& value() const {
    if (error_) std::rethrow_exception(error_);
    return *value_;
  }
  ObservedValue observe() const override {
    ObservedValue v;
    v.typeName = [] { return platform::typeName<T>(); };
    if (error_) {
      v.kind = ObservedValue::Kind::failed;
      v.error = error_;
    } else {
      const T* value = &*value_;
      // Points at the value in place, without a copy, so the text must be asked for before the
      // next build replaces value_.
      v.text = [value] { return textForm(*value); };
    }
    return v;
  }

 protected:
  void runBuild(const Ref& ref) override {
    // Moving out of an optional leaves it engaged, hence the reset: a create that throws must not
    // leave a moved-from value behind. The old value waits in previous_ for lastBuildChanged.
    previous_ = std::move(value_);
    value_.reset();
    error_ = nullptr;
    value_.emplace(static_cast<const Provider<T>&>(creator()).create()(ref));
  }
  void setBuildError(std::exception_ptr error) override {
    value_.reset();
    error_ = std::move(error);
  }
  void disposeBuild() override {}
  bool lastBuildChanged() const override {
    // A rebuild to an equal value tells nobody.
    const bool same = !error_ && detail::sameValue(previous_, value_);
    // Frees the old value once compared, so this is to be asked once per build: 5 rebuilt to 5
    // answers false, but a second call would find previous_ empty and answer true.
    const_cast<ValueElement*>(this)->previous_.reset();
    return !same;
  }

 private:
  std::optional<T> value_;
  std::optional<T> previous_;
  std::exception_ptr error_;
};

template <class T>
class Provider : public ProviderBase {
 public:
  using Value = T;
  using CreateResult = T;
  using Create = std::function<T(const Ref&)>;
  using ElementType = ValueElement<T>;
  static constexpr int kFlags = kOnAny;

  explicit Provider(Create create, ProviderOptions options = {})
      : ProviderBase(std::move(options)), create_(std::move(create)) {}

  const Create& create() const { return create_; }
  const ProviderBase& providerBase() const { return *this; }
  static T get(ElementBase& element) { return static_cast<ElementType&>(element).value(); }

  QString typeName() const override {
    return kindPrefix() + QStringLiteral("Provider<%1>").arg(platform::typeName<T>());
  }
  std::shared_ptr<ElementBase> createElement() const override {
    return std::make_shared<ElementType>();
  }

  Override overrideWith(Create create) const {
    return {this, std::make_shared<Provider>(std::move(create), options())};
  }
  Override overrideWithValue(T value) const {
    return overrideWith([value](const Ref&) { return value; });
  }

 private:
  Create create_;
};

// --- state-notifier provider ----------------------------------------------------

template <class P>
struct NotifierOf {
  const P* provider;
  using Value = std::shared_ptr<typename P::Notifier>;
  // Watching the notifier ignores its state changes: a dependent rebuilds when a new notifier is
  // built.
  static constexpr int kFlags = kOnRebuild;
  const ProviderBase& providerBase() const { return *provider; }
  static Value get(ElementBase& element) {
    return static_cast<typename P::ElementType&>(element).notifier();
  }
};

// Owns a build's notifier and passes its state changes on. It hears them as the notifier's
// watcher, or through an ordinary listener when setWatcher returns false; stopWatching undoes
// either. Both reach back by plain pointer, so the link must be cut before the notifier is
// replaced or the element goes.
template <class N>
class NotifierElement final : public ElementBase,
                              private StateNotifier<typename N::State>::Watcher {
 public:
  using State = typename N::State;
  using Create = std::function<std::shared_ptr<N>(const Ref&)>;

  ~NotifierElement() override {
    // The notifier holds a plain pointer to this element.
    if (notifier_) stopWatching();
  }

  const std::shared_ptr<N>& notifier() const {
    if (error_) std::rethrow_exception(error_);
    return notifier_;
  }
  State state() const { return notifier()->state(); }
  ObservedValue observe() const override {
    return observeState(notifier_ ? &notifier_->state() : nullptr);
  }

 protected:
  void runBuild(const Ref& ref) override {
    error_ = nullptr;
    notifier_ = creatorFunction()(ref);
    // Only observers are told the previous state: without them none is kept.
    auto c = core();
    // Settled once per build; last_ starts as the first state, so the first change already has a
    // previous one to report.
    observed_ = c && c->hasObservers();
    if (observed_) last_ = std::make_unique<State>(notifier_->state());
    // The notifier holds this element by a plain pointer, cleared before
    // this element goes (on rebuild, dispose and in the destructor).
    if (notifier_->setWatcher(this)) return;
    listenerId_ = notifier_->addListener([this, generation = generation()](const State& state) {
      if (this->generation() == generation) stateChanged(state);  // else an older build's
    });
  }
  void setBuildError(std::exception_ptr error) override {
    notifier_.reset();
    error_ = std::move(error);
  }
  void disposeBuild() override {
    if (!notifier_) return;
    // Stops watching before dispose(), so nothing the notifier does while being disposed comes
    // back to this element.
    stopWatching();
    notifier_->dispose();
    notifier_.reset();
    last_.reset();
  }

 private:
  void stateChanged(const State& state) override {
    if (!mounted()) return;
    // Listeners run inside valueChanged and may release the last owner of this element; this keeps
    // it alive until the call returns.
    auto self = shared_from_this();
    if (!observed_) return valueChanged(ObservedValue());
    // last_ moves on before anyone is told: going 1, 2, 3, the change to 3 reports 2 as previous,
    // even if a listener sets 3 while hearing of 2.
    auto previous = std::exchange(last_, std::make_unique<State>(state));
    valueChanged(observeState(previous.get()));
  }
  void stopWatching() {
    notifier_->clearWatcher(this);
    if (listenerId_ >= 0) notifier_->removeListener(listenerId_);
    listenerId_ = -1;
  }
  const Create& creatorFunction() const;
  ObservedValue observeState(const State* state) const {
    ObservedValue v;
    v.typeName = [] { return platform::typeName<State>(); };
    if (error_) {
      v.kind = ObservedValue::Kind::failed;
      v.error = error_;
    } else if (state) {
      // Copied because the notifier may move on to another state before the text is asked for.
      State copy = *state;
      v.text = [copy] { return textForm(copy); };
    }
    return v;
  }

  std::shared_ptr<N> notifier_;
  std::unique_ptr<State> last_;  // for observers
  std::exception_ptr error_;
  int listenerId_ = -1;
  bool observed_ = false;
};

template <class N>
class StateNotifierProvider : public ProviderBase {
 public:
  using Notifier = N;
  using Value = typename N::State;
  using CreateResult = std::shared_ptr<N>;
  using Create = std::function<std::shared_ptr<N>(const Ref&)>;
  using ElementType = NotifierElement<N>;
  static constexpr int kFlags = kOnAny;

  explicit StateNotifierProvider(Create create, ProviderOptions options = {})
      : ProviderBase(std::move(options)), create_(std::move(create)) {}

  const Create& create() const { return create_; }
  const ProviderBase& providerBase() const { return *this; }
  static Value get(ElementBase& element) { return static_cast<ElementType&>(element).state(); }
  NotifierOf<StateNotifierProvider> notifier() const { return {this}; }

  QString typeName() const override {
    return kindPrefix() + QStringLiteral("StateNotifierProvider<%1, %2>")
                              .arg(platform::typeName<N>(), platform::typeName<Value>());
  }
  std::shared_ptr<ElementBase> createElement() const override {
    return std::make_shared<ElementType>();
  }

  Override overrideWith(Create create) const {
    return {this, std::make_shared<StateNotifierProvider>(std::move(create), options())};
  }

 private:
  Create create_;
};

template <class N>
const typename NotifierElement<N>::Create& NotifierElement<N>::creatorFunction() const {
  return static_cast<const StateNotifierProvider<N>&>(creator()).create();
}

// A provider of one settable value; `notifier()` gives its controller.
template <class T>
class StateProvider : public StateNotifierProvider<StateController<T>> {
  using Base = StateNotifierProvider<StateController<T>>;

 public:
  using CreateResult = T;
  using Create = std::function<T(const Ref&)>;

  explicit StateProvider(Create create, ProviderOptions options = {})
      : Base(wrap(std::move(create)), std::move(options)) {}

  QString typeName() const override {
    return this->kindPrefix() + QStringLiteral("StateProvider<%1>").arg(platform::typeName<T>());
  }
  Override overrideWith(Create create) const {
    return {this, std::make_shared<StateProvider>(std::move(create), this->options())};
  }
  Override overrideWithValue(T value) const {
    return overrideWith([value](const Ref&) { return value; });
  }

 private:
  // Adapts a function giving a value to one giving a notifier: each build puts the created value
  // in a new controller, so a rebuild discards whatever had been set on the old one.
  static typename Base::Create wrap(Create create) {
    return [create = std::move(create)](const Ref& ref) {
      return std::make_shared<StateController<T>>(create(ref));
    };
  }
};

// --- future provider ----------------------------------------------------------

template <class T>
class FutureProvider;

// Runs a build's task and holds its progress as an AsyncValue: loading from the start of a build,
// then data or error once track() sees the task finish. A rebuild goes back to loading, and the
// old task, which is not cancelled, finds its ticket dead.
template <class T>
class FutureElement final : public ElementBase {
 public:
  const AsyncValue<T>& state() const { return state_; }

  ObservedValue observe() const override {
    ObservedValue v;
    v.typeName = [kind = state_.kindName()] {
      return kind + QStringLiteral("<%1>").arg(platform::typeName<T>());
    };
    if (state_.isLoading()) {
      v.kind = ObservedValue::Kind::loading;
    } else if (state_.hasError()) {
      v.kind = ObservedValue::Kind::error;
      v.error = state_.error();
    } else {
      v.kind = ObservedValue::Kind::data;
      T copy = state_.value();
      v.text = [copy] { return textForm(copy); };
    }
    return v;
  }

 protected:
  void runBuild(const Ref& ref) override {
    state_ = AsyncValue<T>::loading();
    auto task = static_cast<const FutureProvider<T>&>(creator()).create()(ref);
    // QCoro tasks start at once, so track() runs right here up to its first suspension; a task
    // already finished settles before runBuild returns.
    track(ticket(), this, std::move(task));
  }
  void setBuildError(std::exception_ptr error) override {
    state_ = AsyncValue<T>::error(std::move(error));
  }
  void disposeBuild() override {}

 private:
  // Results of an old build, or of a disposed provider, are dropped.
  static QCoro::Task<void> track(platform::Lifetime::Ticket alive, FutureElement* element,
                                 QCoro::Task<T> task) {
    std::optional<AsyncValue<T>> result;
    try {
      result.emplace(AsyncValue<T>::data(co_await task));
    } catch (...) {
      result.emplace(AsyncValue<T>::error(std::current_exception()));
    }
    // Must come before any use of element, a plain pointer that may dangle once the ticket is
    // dead. Settling stays outside the try, so a listener's exception is not taken for the task's.
    if (!alive) co_return;
    auto self = element->shared_from_this();  // settling may drop the last owner
    element->settle(std::move(*result));
  }

  void settle(AsyncValue<T> result) {
    // The task finished within its own build: the result is just stored, as valueChanged is for
    // values set between builds.
    if (building()) {
      state_ = std::move(result);
      return;
    }
    const ObservedValue previous = observe();
    state_ = std::move(result);
    valueChanged(previous);
    resumeSettleWaiters();
  }

  AsyncValue<T> state_ = AsyncValue<T>::loading();
};

template <class P>
struct FutureOf;

template <class T>
class FutureProvider : public ProviderBase {
 public:
  using Value = AsyncValue<T>;
  using CreateResult = QCoro::Task<T>;
  using Create = std::function<QCoro::Task<T>(Ref)>;
  using ElementType = FutureElement<T>;
  static constexpr int kFlags = kOnAny;

  explicit FutureProvider(Create create, ProviderOptions options = {})
      : ProviderBase(std::move(options)), create_(std::move(create)) {}

  const Create& create() const { return create_; }
  const ProviderBase& providerBase() const { return *this; }
  static Value get(ElementBase& element) { return static_cast<ElementType&>(element).state(); }

  QString typeName() const override {
    return kindPrefix() + QStringLiteral("FutureProvider<%1>").arg(platform::typeName<T>());
  }
  std::shared_ptr<ElementBase> createElement() const override {
    return std::make_shared<ElementType>();
  }

  Override overrideWith(Create create) const {
    return {this, std::make_shared<FutureProvider>(std::move(create), options())};
  }
  Override overrideWithValue(T value) const {
    // Finishes without suspending, so the value is in place when the build ends and readers do not
    // see loading first.
    return overrideWith([value](Ref) -> QCoro::Task<T> { co_return value; });
  }

 private:
  Create create_;
};

namespace detail {
// Holds a plain pointer: the awaiting frame keeps the element alive, and
// g++ 12 may destroy a co_await operand's members twice.
struct SettleAwaiter {
  ElementBase* element;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    element->addSettleWaiter([handle] { handle.resume(); });
  }
  void await_resume() const noexcept {}
};

// Waits for the future provider's data, keeping it alive meanwhile. With
// `dependent`, the dependent rebuilds when the provider builds a new future;
// a `reader` only goes when the provider is dropped.
template <class T>
QCoro::Task<T> awaitFuture(std::shared_ptr<ContainerCore> core, const FutureProvider<T>* provider,
                           [[maybe_unused]] std::shared_ptr<const ProviderBase> keepProvider,
                           std::shared_ptr<ElementBase> dependent,
                           std::shared_ptr<ElementBase> reader = nullptr) {
  auto element = core->elementFor(*provider);
  // kOnRebuild, because a dependent rebuilt on settling would restart the very build that awaits
  // the value.
  if (dependent) dependent->addDependency(element, kOnRebuild);
  if (reader) element->addReader(reader);
  // An empty listener that makes hasListeners() true, so an auto-dispose provider does not go for
  // lack of listeners during the wait; the subscription removes it on return or throw.
  ProviderSubscription hold(element, element->addListener(kOnValue, [] {}));
  // The state is looked at anew after each wake-up: loading suspends, data returns, an error is
  // rethrown. If the provider was rebuilt meanwhile and is loading again, the loop waits on.
  for (;;) {
    if (!element->mounted()) throw ProviderDisposedError();
    const auto& state = static_cast<FutureElement<T>&>(*element).state();
    if (state.hasValue()) co_return state.value();
    if (state.hasError()) std::rethrow_exception(state.error());
    co_await SettleAwaiter{element.get()};
  }
}
}  // namespace detail

template <class T>
QCoro::Task<T> Ref::watchFuture(const FutureProvider<T>& provider) const {
  // member() lets the coroutine frame hold a family member, which the caller might release during
  // the wait; for a global provider it is null. Without a current build there is no dependent, and
  // the wait adds no dependency.
  return detail::awaitFuture<T>(core(), &provider, provider.member(), current());
}

template <class T>
QCoro::Task<T> Ref::readFuture(const FutureProvider<T>& provider) const {
  return detail::awaitFuture<T>(core(), &provider, provider.member(), nullptr, current());
}

}  // namespace platform::state
