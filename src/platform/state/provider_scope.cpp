/*
 * Keeps a pointer to the scope in a dynamic property of its owner, so a lookup can climb the
 * object tree to the nearest container.
 */
#include "platform/state/provider_scope.h"

namespace platform::state {

namespace {
constexpr char kScopeProperty[] = "_plovix_provider_scope";
}

ProviderScope::ProviderScope(QObject* owner, ProviderContainer::Options options)
    : QObject(owner), container_(std::move(options)) {
  owner->setProperty(kScopeProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

ProviderScope::ProviderScope(QObject* owner, const ProviderContainer& parent,
                             ProviderContainer::Options options)
    : QObject(owner), container_(parent, std::move(options)) {
  owner->setProperty(kScopeProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

ProviderContainer* ProviderScope::containerOf(const QObject* object) {
  for (const QObject* o = object; o; o = o->parent()) {
    // An object without the property yields an invalid QVariant, whose value is a null pointer, so
    // the walk goes on to the parent.
    if (auto* scope = qobject_cast<ProviderScope*>(o->property(kScopeProperty).value<QObject*>())) {
      return &scope->container_;
    }
  }
  return nullptr;
}

}  // namespace platform::state
