#pragma once
// Families: one provider per argument, equal arguments (== and hash) giving
// the same provider. Members are shared objects that live while anyone holds
// them or their element is alive.

#include "platform/state/container.h"

#include <mutex>
#include <unordered_map>

namespace platform::state {

// A family member: the provider with its argument.
template <class P, class Arg>
class FamilyMember final : public P {
 public:
  FamilyMember(typename P::Create create, ProviderOptions options, Arg arg)
      : P(std::move(create), std::move(options)), arg_(std::move(arg)) {}
  const Arg& arg() const { return arg_; }

 private:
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
    auto& slot = members_[arg];
    if (auto existing = slot.lock()) return existing;
    if (members_.size() > 2 * live_ + 16) prune();
    auto member = std::make_shared<Member>(bind(create_, arg), options(), arg);
    adopt(*member, member);
    slot = member;
    ++live_;
    return member;
  }

  Override overrideWith(Create create) const {
    Override o;
    o.family = this;
    o.familyReplacement = [create = std::move(create),
                           options = options()](const ProviderBase& member) {
      const auto& typed = static_cast<const Member&>(member);
      return std::static_pointer_cast<const ProviderBase>(
          std::make_shared<P>(bind(create, typed.arg()), options));
    };
    return o;
  }

 private:
  static typename P::Create bind(const Create& create, const Arg& arg) {
    return [create, arg](const Ref& ref) { return create(ref, arg); };
  }
  void prune() const {
    std::erase_if(members_, [](const auto& entry) { return entry.second.expired(); });
    live_ = members_.size();
  }

  Create create_;
  mutable std::unordered_map<Arg, std::weak_ptr<const P>, Hash> members_;
  mutable size_t live_ = 0;
};

}  // namespace platform::state
