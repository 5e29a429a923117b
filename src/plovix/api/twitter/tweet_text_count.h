#pragma once

#include <QString>

#include <cstdint>

namespace plovix {

// The weighted length of a tweet text, counted against the limit of 280: a
// URL weighs 23, an emoji 2 per user-perceived character, code units up to
// U+10FF 1, everything else 2.
int64_t tweetTextCount(const QString& text);

}  // namespace plovix
