#pragma once
// Small helpers shared by the tweet views.

#include "platform/state/provider_scope.h"
#include "qel/theme/theme_scope.h"

#include <QColor>
#include <QWidget>

namespace plovix {

inline QColor withOpacity(qel::Argb color, double opacity) {
  QColor q = qel::toQColor(color);
  q.setAlphaF(q.alphaF() * opacity);
  return q;
}

// The provider container of a calling view, or null.
inline platform::state::ProviderContainer* containerOf(QWidget* ref) {
  return ref ? platform::state::ProviderScope::containerOf(ref) : nullptr;
}

}  // namespace plovix
