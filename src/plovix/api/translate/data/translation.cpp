#include "plovix/api/translate/data/translation.h"

namespace plovix {

void Translation::init() { isTranslated_ = f_.text != f_.original; }

}  // namespace plovix
