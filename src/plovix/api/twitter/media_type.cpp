/*
 * Gives each kind of medium its fixed text form; a value outside the enumeration gives an empty
 * text.
 */
#include "plovix/api/twitter/media_type.h"

namespace plovix {

QString toString(MediaType type) {
  switch (type) {
    case MediaType::image:
      return QStringLiteral("MediaType.image");
    case MediaType::gif:
      return QStringLiteral("MediaType.gif");
    case MediaType::video:
      return QStringLiteral("MediaType.video");
  }
  return {};
}

}  // namespace plovix
