/*
 * Finds where two number texts part and which way a change slides; "1299" to "1300" gives position
 * 1.
 */
#include "qel/animations/number_slide.h"

namespace qel {

int changedPosition(const QString& oldText, const QString& newText) {
  if (oldText.size() != newText.size()) return 0;
  for (qsizetype i = 0; i < oldText.size(); ++i)
    if (oldText[i] != newText[i]) return static_cast<int>(i);
  return 0;
}

bool slidesDownward(std::int64_t configuredNumber, std::int64_t oldNumber) {
  return configuredNumber < oldNumber;
}

}  // namespace qel
