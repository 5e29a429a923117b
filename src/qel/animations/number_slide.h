#pragma once

#include <QString>

#include <cstdint>

namespace qel {

// Where the changed trailing part of a number text begins: the first
// differing position when both texts have the same length, else 0.
int changedPosition(const QString& oldText, const QString& newText);

// A decrease brings the new part down from above; an increase (or no change
// relative to the last finished run) brings it up from below.
bool slidesDownward(std::int64_t configuredNumber, std::int64_t oldNumber);

}  // namespace qel
