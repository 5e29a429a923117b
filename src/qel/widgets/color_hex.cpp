/*
 * Turns colours into hex text and back, and tidies what is typed into a hex field. Written text
 * and nine-character field input hold alpha last, while colorFromHex reads eight digits alpha
 * first, so parseHexColorInput reorders before it calls colorFromHex.
 */
#include "qel/widgets/color_hex.h"

#include <QRegularExpression>

#include <algorithm>

namespace qel {

namespace {
const QRegularExpression& validHexColorCharactersRegex() {
  // Has no end anchor and can match nothing at all, so unsuitable text yields its longest fitting
  // start, perhaps empty, instead of a failed match.
  static const QRegularExpression re(QStringLiteral("^#?[0-9a-fA-F]{0,8}"));
  return re;
}

QString hex2(int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')); }
}  // namespace

QString colorToHex(Argb c, bool withAlpha) {
  QString s = u'#' + hex2(redOf(c)) + hex2(greenOf(c)) + hex2(blueOf(c));
  if (withAlpha) s += hex2(alphaOf(c));
  return s;
}

std::optional<Argb> colorFromHex(const QString& text) {
  QString digits = text.startsWith(u'#') ? text.mid(1) : text;
  static const QRegularExpression allHex(QStringLiteral("^[0-9a-fA-F]+$"));
  if (!allHex.match(digits).hasMatch()) return std::nullopt;
  if (digits.size() == 3) {
    QString doubled;
    // "f80" becomes "ff8800", and the next step makes that "ffff8800".
    for (const QChar ch : digits) doubled += QString(2, ch);
    digits = doubled;
  }
  if (digits.size() == 6) digits.prepend(QStringLiteral("ff"));
  if (digits.size() != 8) return std::nullopt;
  bool ok = false;
  const auto value = digits.toUInt(&ok, 16);
  return ok ? std::optional<Argb>(value) : std::nullopt;
}

std::optional<Argb> parseHexColorInput(const QString& text) {
  QString t = text;
  if (t.size() == 9)  // "#rrggbbaa" -> "aarrggbb"
    t = t.mid(7, 2) + t.mid(1, 6);
  return colorFromHex(t);
}

EditingValue LowerCaseTextFormatter::formatEditUpdate(const EditingValue&,
                                                      const EditingValue& newValue) const {
  return {newValue.text.toLower(), newValue.selectionStart, newValue.selectionEnd};
}

EditingValue filterHexInput(const EditingValue& value) {
  const auto m = validHexColorCharactersRegex().match(value.text);
  const QString kept = m.hasMatch() ? m.captured(0) : QString();
  const auto size = static_cast<int>(kept.size());
  // The cursor may not lie past the shortened text: "#12xz" with the cursor at 5 becomes "#12"
  // with it at 3.
  return {kept, std::min(value.selectionStart, size), std::min(value.selectionEnd, size)};
}

}  // namespace qel
