#pragma once
// The colour emoji font, and the one way a keycap (a digit, '#' or '*' with
// the emoji selector and the key's frame) is drawn whole: in the colour
// emoji family alone. Merged with the text's fonts, the selector is taken
// from another font, the sequence falls apart and the frame is drawn over
// the letters after it.

#include <QFont>
#include <QList>
#include <QStringView>
#include <QTextLayout>

class QLineEdit;

namespace qel {

// The system's colour emoji family, if it has one of the usual ones.
const QString& colourEmojiFamily();

// `font` with the colour emoji family, if there is one, before its own:
// what emoji in a text are drawn with.
QFont emojiFontOf(QFont font);

// Whether the colour emoji family is the only installed family with `c`: a
// text's font then draws it with that family whatever its own, but asks the
// system about every other installed family first and keeps the answers for
// as long as it lives.
bool onlyColourEmojiHas(char32_t c);

// Whether `sequence` is one keycap, with or without the emoji selector.
bool isKeycap(QStringView sequence);

// `font` for a keycap: the colour emoji family alone, no other font merged
// in (`font` unchanged where the system has no colour emoji family).
QFont keycapFont(QFont font);

// The keycaps of `text`, each formatted to be drawn in `keycapFont`.
QList<QTextLayout::FormatRange> keycapFormats(QStringView text);

// Keeps the keycaps of a one-line field drawn whole while its text changes.
void drawKeycapsWhole(QLineEdit* field);

}  // namespace qel
