#pragma once

#include <QString>

namespace plovix {

// The kind of a medium everywhere: a tweet's media, picked media, an upload.
enum class MediaType { image, gif, video };

// Width over height of a medium when no usable size is known.
inline constexpr double kDefaultAspectRatio = 16.0 / 9.0;

// "MediaType.image".
QString toString(MediaType type);

}  // namespace plovix
