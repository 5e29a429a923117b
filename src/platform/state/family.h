#pragma once
// Families: one provider per argument, equal arguments (== and hash) giving
// the same provider. Members are shared objects that live while anyone holds
// them or their element is alive; the family forgets each as it goes.

#include "platform/state/container.h"

#include <unordered_set>

namespace platform::state {

// A family member: the provider with its argument. It builds through the
// family's function with its own argument, so it keeps the argument once
// and its build function holds two pointers, no copy of either: thousands
// of members (one per tweet) are alive at once. The family outlives them,
// as every provider outlives the containers that build it.
template <class P, class Arg>
class FamilyMember final : public P {
 public:
  using FamilyCreate = std::function<typename P::CreateResult(Ref, const Arg&)>;
  FamilyMember(const FamilyCreate& create, ProviderOptions options, Arg arg)
      : P(bind(create, arg_), std::move(options)), arg_(std::move(arg)) {}
  ~FamilyMember() override {
    if (auto family = this->family()) family->forget(*this);
  }
  const Arg& arg() const { return arg_; }

 private:
  // `arg` is not constructed yet: only its address is taken.
  static typename P::Create bind(const FamilyCreate& create, const Arg& arg) {
    return [create = &create, arg = &arg](const Ref& ref) { return (*create)(ref, *arg); };
  }

  Arg arg_;
};

template <class P, class Arg, class Hash = std::hash<Arg>>
class Family final : public FamilyBase {
 public:
  using Create = std::function<typename P::CreateResult(Ref, const Arg&)>;
  using Member = FamilyMember<P, Arg>;

  explicit Family(Create create, ProviderOptions options = {})
      : FamilyBase(std::move(options)), create_(std::move(create)) {}
  ~Family() override {
    for (Member* member : members_) disown(*member);
  }

  std::shared_ptr<const P> operator()(const Arg& arg) const {
    if (auto it = members_.find(arg); it != members_.end()) {
      if (auto existing = (*it)->member()) return std::static_pointer_cast<const P>(existing);
      members_.erase(it);  // going: its own forget then finds nothing of its own
    }
    auto member = std::make_shared<Member>(create_, options(), arg);
    adopt(*member, member);
    members_.insert(member.get());
    return member;
  }

  Override overrideWith(Create create) const {
    Override o;
    o.family = this;
    o.familyReplacement = [create = std::move(create),
                           options = options()](const ProviderBase& member) {
      const auto& typed = static_cast<const Member&>(member);
      return std::static_pointer_cast<const ProviderBase>(std::make_shared<P>(
          [create, arg = typed.arg()](const Ref& ref) { return create(ref, arg); }, options));
    };
    return o;
  }

  void forget(const ProviderBase& member) const override {
    const auto* gone = &static_cast<const Member&>(member);
    if (auto it = members_.find(gone); it != members_.end() && *it == gone) members_.erase(it);
  }

 private:
  // Members by their argument: the member holds it, the set a pointer to the
  // member, one small node each (thousands are alive at once).
  struct ArgHash {
    using is_transparent = void;
    size_t operator()(const Arg& arg) const { return Hash{}(arg); }
    size_t operator()(const Member* member) const { return Hash{}(member->arg()); }
  };
  struct ArgEqual {
    using is_transparent = void;
    static const Arg& of(const Arg& arg) { return arg; }
    static const Arg& of(const Member* member) { return member->arg(); }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return of(a) == of(b);
    }
  };

  Create create_;
  mutable std::unordered_set<Member*, ArgHash, ArgEqual> members_;
};

}  // namespace platform::state
