/*
 * Derives the translated flag: true exactly when text and original differ.
 */
#include "plovix/api/translate/data/translation.h"

namespace plovix {

void Translation::init(Data& d) { d.isTranslated = d.text != d.original; }

}  // namespace plovix
