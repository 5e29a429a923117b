#include "plovix/core/misc/text_limits.h"

#include <algorithm>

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

bool isEmoji(char32_t c) {
  return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) ||
         (c >= 0x2B00 && c <= 0x2BFF) || (c >= 0x1FC00 && c <= 0x1FFFD);
}

// Parts of a sequence that do not start one of their own: skin tones,
// the variation selectors, the tag characters and the keycap's frame.
bool continuesEmoji(char32_t c) {
  return (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0xFE0F || c == 0xFE0E ||
         (c >= 0xE0020 && c <= 0xE007F) || c == 0x20E3;
}

constexpr char16_t kKeycap = 0x20E3;

// A digit, '#' or '*' framed as a key ("1\u20E3", "1\uFE0F\u20E3"): its own
// letter is plain text, the frame makes it one emoji.
bool startsKeycap(const QString& text, qsizetype i, qsizetype end) {
  const char16_t c = text.at(i).unicode();
  if (!((c >= u'0' && c <= u'9') || c == u'#' || c == u'*')) return false;
  qsizetype next = i + 1;
  if (next < end && text.at(next).unicode() == 0xFE0F) ++next;
  return next < end && text.at(next).unicode() == kKeycap;
}

bool isRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

}  // namespace

namespace {

// Calls `visit(start, units)` for each code point of the first `end` UTF-16
// units with whether it starts an emoji sequence, until it returns false.
template <typename Visit>
void scanEmoji(const QString& text, qsizetype end, Visit&& visit) {
  bool joined = false;  // after a zero-width joiner: the next emoji is the same sequence
  bool openFlag = false;
  for (qsizetype i = 0; i < end;) {
    char32_t c = text.at(i).unicode();
    qsizetype units = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      units = 2;
    }
    bool starts = false;
    if (isRegionalIndicator(c)) {
      starts = !openFlag;
      openFlag = !openFlag;
    } else {
      openFlag = false;
      starts = (isEmoji(c) && !continuesEmoji(c) && !joined) || startsKeycap(text, i, end);
    }
    // A joiner or a modifier carries the sequence on; anything else ends it.
    const bool carries = c == 0x200D || continuesEmoji(c) || (isEmoji(c) && joined) ||
                         (isRegionalIndicator(c) && !starts);
    if (!visit(i, units, starts, carries)) return;
    if (c != 0x200D && !continuesEmoji(c)) joined = false;
    if (c == 0x200D) joined = true;
    i += units;
  }
}

}  // namespace

qsizetype laidOutLength(const QString& text, qsizetype maxLength, int maxEmoji) {
  const qsizetype end = std::min(text.size(), maxLength);
  qsizetype cut = end;
  int emoji = 0;
  scanEmoji(text, end, [&](qsizetype i, qsizetype units, bool starts, bool) {
    if ((starts && ++emoji > maxEmoji) || i + units > end) {  // never half a pair
      cut = i;
      return false;
    }
    return true;
  });
  return cut;
}

QList<EmojiSequence> emojiSequences(const QString& text, qsizetype end) {
  QList<EmojiSequence> found;
  bool open = false;
  scanEmoji(text, std::min(text.size(), end),
            [&](qsizetype i, qsizetype units, bool starts, bool carries) {
              if (starts) {
                found.push_back({i, units});
                open = true;
              } else if (open && carries) {
                found.back().length = i + units - found.back().start;
              } else {
                open = false;
              }
              return true;
            });
  return found;
}

QString boundOutsideText(const QString& text, qsizetype maxLength) {
  const qsizetype cut = laidOutLength(text, maxLength, kMaxEmojiInText);
  return limitMarkRuns(cut < text.size() ? text.left(cut) : text);
}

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
