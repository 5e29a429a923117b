#pragma once
// Families: one provider per argument, equal arguments (== and hash) giving
// the same provider. Members are shared objects that live while anyone holds
// them or their element is alive.

#include "platform/state/container.h"

#include <mutex>
#include <unordered_map>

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

  std::shared_ptr<const P> operator()(const Arg& arg) const {
    if (auto it = members_.find(arg); it != members_.end()) {
      if (auto existing = it->second.lock()) return existing;
    }
    // Swept before the new entry is made: a sweep drops every empty entry.
    if (members_.size() >= pruneAt_) prune();
    auto member = std::make_shared<Member>(create_, options(), arg);
    adopt(*member, member);
    members_[arg] = member;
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

 private:
  void prune() const {
    std::erase_if(members_, [](const auto& entry) { return entry.second.expired(); });
    // A gone member's entry keeps its memory (made with its control block):
    // sweep again once the map has doubled.
    pruneAt_ = 2 * members_.size() + 16;
  }

  Create create_;
  mutable std::unordered_map<Arg, std::weak_ptr<const P>, Hash> members_;
  mutable size_t pruneAt_ = 16;
};

}  // namespace platform::state
