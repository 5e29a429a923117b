#pragma once
// Bounds on text from outside or from storage before it reaches layout: a
// hostile text (a name of megabytes, thousands of stacked marks or direction
// overrides) must not freeze the window.

#include <QString>

namespace plovix {

// Names the user gives and the program stores (home tabs, filters) are cut
// to this many UTF-16 units where they are read back.
constexpr qsizetype kMaxStoredNameLength = 100;
// Combining marks and joiners in one run: the stream-safe limit of Unicode
// normalisation, more than any language stacks.
constexpr int kMaxMarksInRun = 30;
// Explicit direction controls in one text: the deepest nesting the
// bidirectional algorithm honours.
constexpr int kMaxDirectionControls = 125;

// The front of the text within `max` UTF-16 units, never half a pair.
QString limitLength(const QString& text, qsizetype max);

// The text as it is, except that runs of combining marks and joiners are cut
// to kMaxMarksInRun and explicit direction controls beyond
// kMaxDirectionControls are dropped. Returns the text itself (shared) when
// nothing needs cutting.
QString limitMarkRuns(const QString& text);

}  // namespace plovix
