#pragma once

#include <QString>

namespace plovix {

// The kind of a medium everywhere: a tweet's media, picked media, an upload.
enum class MediaType { image, gif, video };

// "MediaType.image".
QString toString(MediaType type);

}  // namespace plovix
