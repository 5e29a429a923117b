#include "plovix/api/translate/data/translation.h"

#include "plovix/core/misc/value_record.h"

namespace plovix {

size_t Translation::hash() const {
  return value::hashAll("Translation", f_.original, f_.text, f_.languageCode, f_.language);
}

QString Translation::toString() const {
  return value::TextForm(u"Translation")
      .add(u"original", f_.original)
      .add(u"text", f_.text)
      .add(u"languageCode", f_.languageCode)
      .add(u"language", f_.language)
      .str();
}

}  // namespace plovix
