#pragma once
// Ties a provider container to a QObject tree: views find the container of
// their nearest ancestor scope. A nested scope (with its own overrides) is a
// scope on a lower object whose container has the upper one as parent.

#include "platform/state/container.h"

#include <QObject>

namespace platform::state {

class ProviderScope final : public QObject {
  Q_OBJECT
 public:
  // The root scope on `owner` (a child of it, deleted with it).
  ProviderScope(QObject* owner, ProviderContainer::Options options = {});
  // A nested scope on `owner` below an existing scope.
  ProviderScope(QObject* owner, const ProviderContainer& parent,
                ProviderContainer::Options options);

  ProviderContainer& container() { return container_; }

  // The container of the nearest scope at or above `object`; null when none.
  static ProviderContainer* containerOf(const QObject* object);

 private:
  ProviderContainer container_;
};

}  // namespace platform::state
