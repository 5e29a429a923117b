#include "plovix/core/misc/text_limits.h"

namespace plovix {

namespace {

bool isDirectionControl(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

bool isMarkOrJoiner(char32_t c) {
  if (c == 0x200C || c == 0x200D || c == 0x034F) return true;
  switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
      return true;
    default:
      return false;
  }
}

}  // namespace

QString limitLength(const QString& text, qsizetype max) {
  if (text.size() <= max) return text;
  qsizetype end = max;
  if (end > 0 && text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate()) --end;
  return text.left(end);
}

QString limitMarkRuns(const QString& text) {
  // Copied only from the first character dropped; most texts are returned as they are.
  QString out;
  bool copying = false;
  int run = 0, controls = 0;
  for (qsizetype i = 0; i < text.size();) {
    char32_t c = text.at(i).unicode();
    qsizetype units = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      units = 2;
    }
    bool keep = true;
    if (isDirectionControl(c)) {
      keep = ++controls <= kMaxDirectionControls;
    } else if (isMarkOrJoiner(c)) {
      keep = ++run <= kMaxMarksInRun;
    } else {
      run = 0;
    }
    if (!keep && !copying) {
      copying = true;
      out.reserve(text.size());
      out.append(text.constData(), i);
    } else if (keep && copying) {
      out.append(text.constData() + i, units);
    }
    i += units;
  }
  return copying ? out : text;
}

}  // namespace plovix
