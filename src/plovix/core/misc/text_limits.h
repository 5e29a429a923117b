#pragma once
// Bounds on text from outside or from storage before it reaches layout: a
// hostile text (a name of megabytes, thousands of stacked marks or direction
// overrides) must not freeze the window.

#include <QList>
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

// The service's longest tweet text: a longer one is laid out to here, with
// "show more".
constexpr qsizetype kMaxLaidOutText = 25000;
// Emoji sequences laid out in one text: each may be a colour picture to
// decode and a font to find.
constexpr int kMaxEmojiInText = 400;
// Outside names (a user's name and handle, a list's name, a place) and
// descriptions (a profile's, a list's): many times what the service allows.
constexpr qsizetype kMaxOutsideName = 200;
constexpr qsizetype kMaxOutsideDescription = 2000;

// The front of the text within `max` UTF-16 units, never half a pair.
QString limitLength(const QString& text, qsizetype max);

// The text as it is, except that runs of combining marks and joiners are cut
// to kMaxMarksInRun and explicit direction controls beyond
// kMaxDirectionControls are dropped. Returns the text itself (shared) when
// nothing needs cutting.
QString limitMarkRuns(const QString& text);

// Where a text is cut to hold at most `maxLength` UTF-16 units and
// `maxEmoji` emoji sequences (a joined family or a flag is one); its whole
// length when it holds no more.
qsizetype laidOutLength(const QString& text, qsizetype maxLength, int maxEmoji);

// The emoji sequences of `text` within its first `end` UTF-16 units, in
// order: start and length of each (a joined family, a flag, an emoji with
// its skin tone is one).
struct EmojiSequence {
  qsizetype start = 0;
  qsizetype length = 0;
};
QList<EmojiSequence> emojiSequences(const QString& text, qsizetype end);

// An outside text bounded for layout: length, emoji and mark runs. Returns
// the text itself (shared) when nothing needs cutting.
QString boundOutsideText(const QString& text, qsizetype maxLength);

}  // namespace plovix
