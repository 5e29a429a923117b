#pragma once
// The state of a profile description's translation.

#include <QString>

namespace plovix {

// This build only ever leaves the description untranslated.
enum class DescriptionTranslationState { untranslated };
inline QString toString(DescriptionTranslationState) { return QStringLiteral("untranslated"); }

}  // namespace plovix
