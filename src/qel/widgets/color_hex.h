#pragma once

#include "qel/theme/color_math.h"

#include <QString>

#include <optional>

namespace qel {

// "#rrggbb", plus "aa" at the end when `withAlpha` (alpha last, although the
// colour value holds it first).
QString colorToHex(Argb color, bool withAlpha);

// An optional "#" and exactly 3, 6 or 8 hex digits (either case): 3 are
// doubled, 6 become opaque, 8 are alpha, red, green, blue.
std::optional<Argb> colorFromHex(const QString& text);

// What the picker's field makes of its text after an edit: a "#" with 8
// digits is red, green, blue, alpha and is turned alpha first before reading.
std::optional<Argb> parseHexColorInput(const QString& text);

// The text with its selection, as the field's formatters see it.
struct EditingValue {
  QString text;
  int selectionStart = 0;
  int selectionEnd = 0;
};

// The new text in lower case, selection unchanged.
struct LowerCaseTextFormatter {
  [[nodiscard]] EditingValue formatEditUpdate(const EditingValue& oldValue,
                                              const EditingValue& newValue) const;
};

// Keeps the part matched at the start by "^#?[0-9a-fA-F]{0,8}".
EditingValue filterHexInput(const EditingValue& value);

}  // namespace qel
