#include "qel/misc/emoji_font.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHash>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>

#ifdef QEL_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace qel {

const QString& colourEmojiFamily() {
  // Asked for first, it spares each font the search through every installed
  // font for a face with the glyph (about 10 ms per font and size where
  // hundreds are installed), which may also stop at one drawn in black and
  // white.
  static const QString family = [] {
    for (const char* name : {"Noto Color Emoji", "Segoe UI Emoji", "Apple Color Emoji", "Twemoji",
                             "JoyPixels", "EmojiOne Color"})
      if (QFontDatabase::hasFamily(QString::fromLatin1(name))) return QString::fromLatin1(name);
    return QString();
  }();
  return family;
}

QFont emojiFontOf(QFont font) {
  const QString& emoji = colourEmojiFamily();
  if (emoji.isEmpty()) return font;
  QStringList families = font.families();
  if (families.isEmpty()) families.append(font.family());
  families.prepend(emoji);
  font.setFamilies(families);
  return font;
}

bool onlyColourEmojiHas(char32_t c) {
  const QString& emoji = colourEmojiFamily();
  if (emoji.isEmpty()) return false;
#ifndef QEL_FONTCONFIG
  // No fontconfig to ask: the text's own font finds it, as before.
  (void)c;
  return false;
#else
  static QMutex mutex;
  static QHash<char32_t, bool> known;
  QMutexLocker lock(&mutex);
  if (const auto it = known.constFind(c); it != known.cend()) return *it;
  FcCharSet* chars = FcCharSetCreate();
  FcCharSetAddChar(chars, c);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddCharSet(pattern, FC_CHARSET, chars);
  FcCharSetDestroy(chars);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const QByteArray name = emoji.toUtf8();
  bool withEmoji = false, withOther = false;
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    FcChar8* family = nullptr;
    // Every family a face names counts: it is asked for under each.
    for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch;
         ++n)
      (name == reinterpret_cast<const char*>(family) ? withEmoji : withOther) = true;
  }
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  const bool only = withEmoji && !withOther;
  known.insert(c, only);
  return only;
#endif
}

namespace {
constexpr char16_t kSelector = 0xFE0F;
constexpr char16_t kFrame = 0x20E3;

bool isKeyBase(QChar c) { return (c >= u'0' && c <= u'9') || c == u'#' || c == u'*'; }

// The length of the keycap that starts at `i`, or 0.
qsizetype keycapAt(QStringView text, qsizetype i) {
  if (!isKeyBase(text[i])) return 0;
  qsizetype next = i + 1;
  if (next < text.size() && text[next] == QChar(kSelector)) ++next;
  return next < text.size() && text[next] == QChar(kFrame) ? next + 1 - i : 0;
}
}  // namespace

bool isKeycap(QStringView sequence) {
  return !sequence.isEmpty() && keycapAt(sequence, 0) == sequence.size();
}

QFont keycapFont(QFont font) {
  const QString& emoji = colourEmojiFamily();
  if (emoji.isEmpty()) return font;
  font.setFamilies({emoji});
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
  return font;
}

QList<QTextLayout::FormatRange> keycapFormats(QStringView text) {
  QList<QTextLayout::FormatRange> ranges;
  const QString& emoji = colourEmojiFamily();
  if (emoji.isEmpty()) return ranges;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype n = keycapAt(text, i);
    if (n == 0) continue;
    QTextLayout::FormatRange r;
    r.start = static_cast<int>(i);
    r.length = static_cast<int>(n);
    r.format.setFontFamilies(QStringList{emoji});
    r.format.setFontStyleStrategy(QFont::NoFontMerging);
    ranges.append(r);
    i += n - 1;
  }
  return ranges;
}

namespace {
// A line field takes formats for its text only through an input method's
// event; one with no text of its own to insert changes nothing else.
// Sent only where there are keycaps, or were: typing without them never
// meets an input method's own text.
void applyKeycapFormats(QLineEdit* field) {
  const auto ranges = keycapFormats(field->text());
  const char* had = "qelKeycapFormats";
  if (ranges.isEmpty() && !field->property(had).toBool()) return;
  field->setProperty(had, !ranges.isEmpty());
  QList<QInputMethodEvent::Attribute> attributes;
  for (const auto& r : ranges)
    attributes.append(
        {QInputMethodEvent::TextFormat, r.start - field->cursorPosition(), r.length, r.format});
  QInputMethodEvent e(QString(), attributes);
  QCoreApplication::sendEvent(field, &e);
}
}  // namespace

void drawKeycapsWhole(QLineEdit* field) {
  // A change of text drops the formats: they are set again once it is done.
  QObject::connect(field, &QLineEdit::textChanged, field, [field] {
    QMetaObject::invokeMethod(
        field, [field] { applyKeycapFormats(field); }, Qt::QueuedConnection);
  });
  applyKeycapFormats(field);
}

}  // namespace qel
