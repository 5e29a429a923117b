// String utilities, case folding, grapheme clusters and the shared patterns.

#include "plovix/core/misc/string_utils.h"
#include "plovix/core/regex/common_regex.h"
#include "plovix/core/regex/twitter_regex.h"

#include <gtest/gtest.h>

using namespace plovix;
using namespace std::chrono_literals;

// Pins the text helpers and the shared patterns with pairs of input and expected output, many of
// them just on either side of a rule. In the pattern tests found() runs allMatches and cuts the
// matched pieces out of the text, so that they can be compared as strings; two checks at the end
// compare start and length instead. Positions and lengths count UTF-16 units, so a character
// outside the basic plane takes two.
TEST(StringUtils, HtmlEntitiesAndTrim) {
  EXPECT_EQ(parseHtmlEntities("&amp;amp;"), "&amp;");
  // "&amp;" is replaced before "&lt;", so "&amp;lt;" becomes "&lt;" and then "<". It gets one pass
  // only: "&amp;amp;" above stops at "&amp;".
  EXPECT_EQ(parseHtmlEntities("&amp;lt;b&gt;"), "<b>");
  EXPECT_EQ(parseHtmlEntities("&quot;"), "&quot;");
  EXPECT_EQ(trimOne("ab ", true), "ab");
  // At most one white space character is taken off the end, and none when the flag is false.
  EXPECT_EQ(trimOne("ab  ", true), "ab ");
  EXPECT_EQ(trimOne("ab\u3000", true), "ab");
  EXPECT_EQ(trimOne("ab ", false), "ab ");
  EXPECT_EQ(trimOne("", true), "");
  // Both ends are trimmed, while the blank between a and b stays.
  EXPECT_EQ(trimWhiteSpace(u"\uFEFF\u00A0 a b\u2028\u0085"), "a b");
}

TEST(StringUtils, Durations) {
  EXPECT_EQ(prettyPrintDuration(65s), "1:05");
  // Minutes do not roll over into hours, and parts of a second are cut and not rounded, so 999ms
  // prints as 0:00.
  EXPECT_EQ(prettyPrintDuration(75min + 3s), "75:03");
  EXPECT_EQ(prettyPrintDuration(999ms), "0:00");
  EXPECT_EQ(prettyPrintDurationDifference(59s), "59 seconds");
  EXPECT_EQ(prettyPrintDurationDifference(61s), "1:01 minutes");
  EXPECT_EQ(prettyPrintDurationDifference(127s), "2:07 minutes");
}

TEST(StringUtils, Prefixes) {
  const QList<QString> hashes = {"#", "＃"};
  // A sign with nothing after it gives no value, but an empty text comes back as an empty text.
  EXPECT_EQ(prependIfMissing("#", "#", hashes), std::nullopt);
  EXPECT_EQ(prependIfMissing("＃cats", "#", hashes), QString("＃cats"));
  EXPECT_EQ(prependIfMissing("cats", "#", hashes), QString("#cats"));
  EXPECT_EQ(prependIfMissing("", "#", hashes), QString(""));
  // The list decides what counts as a prefix already there; with an empty list the sign is added a
  // second time.
  EXPECT_EQ(prependIfMissing("#cats", "#", {}), QString("##cats"));
  EXPECT_EQ(removePrependedSymbol("＃Dogs", hashes), "Dogs");
  EXPECT_EQ(removePrependedSymbol("Dogs", hashes), "Dogs");
  EXPECT_EQ(removePrependedSymbol("##Dogs", hashes), "#Dogs");
  EXPECT_EQ(removePrependedSymbol("#Dogs", {}), "#Dogs");
}

TEST(StringUtils, ColourHex) {
  // The top byte is the alpha. At zero the word replaces the colour, unless the second argument
  // leaves the alpha out, as in the last check.
  EXPECT_EQ(colorValueToDisplayHex(0x00FF8800), "transparent");
  EXPECT_EQ(colorValueToDisplayHex(0xFF0A0B0C), "#0a0b0c · 100%");
  EXPECT_EQ(colorValueToDisplayHex(0xFF0A0B0C, false), "#0a0b0c");
  // 0x80 is 128, and 128 / 255 is 50.2%, shown as 50%.
  EXPECT_EQ(colorValueToDisplayHex(0x80FF8800), "#ff8800 · 50%");
  EXPECT_EQ(colorValueToDisplayHex(0x00FF8800, false), "#ff8800");
}

TEST(StringUtils, CaseFoldingAndClusters) {
  // Final sigma and the dotted capital I, which Qt's toLower gets wrong or shortens.
  EXPECT_EQ(toLowerCase(u"ΟΔΟΣ"), QString::fromUtf16(u"οδος"));
  // The result is an i followed by a combining dot, hence two units from one.
  EXPECT_EQ(toLowerCase(u"İ").size(), 2);
  EXPECT_EQ(toLowerCase(u"CATS"), "cats");
  EXPECT_EQ(graphemeClusterCount(u"e\u0301a"), 2);
  // Three pairs and two joiners make eight units but one cluster.
  EXPECT_EQ(graphemeClusterCount(u"\U0001F468\u200D\U0001F469\u200D\U0001F467"), 1);
  EXPECT_EQ(graphemeClusterCount(u""), 0);
}

// A name's initial is its whole first character: never half of a surrogate
// pair, an accent left behind or one person of a family emoji.
TEST(StringUtils, InitialIsTheFirstWholeCharacter) {
  const struct {
    const char16_t* name;
    const char16_t* initial;
  } cases[] = {
      {u"ann", u"A"},
      {u"e\u0301mile", u"E\u0301"},
      {u"\U0001F680 Joe", u"\U0001F680"},
      {u"\U0001F468\u200D\U0001F469\u200D\U0001F467 fam",
       u"\U0001F468\u200D\U0001F469\u200D\U0001F467"},
      {u"\U0001F1FA\U0001F1E6 Kyiv", u"\U0001F1FA\U0001F1E6"},
      {u"\u65E5\u672C", u"\u65E5"},
      {u"", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(initialOf(QStringView(c.name)), QString::fromUtf16(c.initial))
        << QString::fromUtf16(c.name).toStdString();
}

namespace {
QList<QString> found(const QRegularExpression& re, const QString& text) {
  QList<QString> out;
  for (const auto& m : allMatches(re, text)) out.append(text.mid(m.start, m.length));
  return out;
}
}  // namespace

TEST(Regex, Hashtags) {
  EXPECT_EQ(found(hashtagRegex(), "I like #cats"), QList<QString>{"#cats"});
  EXPECT_TRUE(found(hashtagRegex(), "a#cats").isEmpty());
  EXPECT_TRUE(found(hashtagRegex(), "#123").isEmpty());
  // Digits alone are no tag, but an underscore among them makes one. An underscore before the sign
  // does not block the match, while a letter does.
  EXPECT_EQ(found(hashtagRegex(), "#12_3 ＃Dogs x_#y"), (QList<QString>{"#12_3", "＃Dogs", "#y"}));
  EXPECT_EQ(found(hashtagRegex(), "日本#タグ"), QList<QString>{});  // a letter before the sign
  EXPECT_EQ(found(hashtagRegex(), "1#タグ"), QList<QString>{"#タグ"});
}

TEST(Regex, Mentions) {
  EXPECT_EQ(found(mentionRegex(), "hi @Bob and@carol, @dan_1!"),
            (QList<QString>{"@Bob", "@dan_1"}));
  EXPECT_EQ(found(mentionRegex(), "@x"), QList<QString>{"@x"});
  EXPECT_TRUE(found(mentionRegex(), "@é").isEmpty());  // \w stays ASCII
}

TEST(Regex, HtmlTagAndWhitespace) {
  // The name must consist of ASCII word characters and white space and run right up to "</a>". A
  // hyphen, an accent or a missing end gives no name, a failing tag in front is passed over, and
  // the last row shows that no opening tag is needed.
  const struct {
    QString text;
    std::optional<QString> name;
  } tags[] = {
      {"<a href=\"x\">Twitter Web App</a>", "Twitter Web App"},
      {"<a>web-app</a>", std::nullopt},
      {"no link", std::nullopt},
      {"<a></a>", std::nullopt},
      {"<a>Web App", std::nullopt},
      {"<a>caf\u00e9</a>", std::nullopt},  // \w stays ASCII
      {"<b>x-y</b><a>Second\u00A0One</a>", "Second\u00A0One"},
      {"<a>\u2003tab\tbed</a>", "\u2003tab\tbed"},
      {"<a>Name< /a>", std::nullopt},
      {">>A_1</a>", "A_1"},
  };
  for (const auto& t : tags) EXPECT_EQ(firstTagText(t.text), t.name) << t.text.toStdString();
  for (char16_t c : {u' ', u'\t', u'\u00A0', u'\u2003', u'\uFEFF', u'\u3000'})
    EXPECT_TRUE(whitespaceRegex().match(QString(QChar(c))).hasMatch()) << int(c);
  EXPECT_FALSE(whitespaceRegex().match(QString(QChar(0x200B))).hasMatch());
  // The class written out for expressions holds exactly the white space
  // that texts are trimmed of, less U+0085, which the tag reading uses.
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    // Half of a pair is no character on its own, so there is nothing to compare.
    if (QChar::isSurrogate(c)) continue;
    EXPECT_EQ(whitespaceRegex().match(QString(QChar(char16_t(c)))).hasMatch(),
              c != 0x85 && isWhiteSpace(char16_t(c)))
        << int(c);
  }
}

TEST(Regex, UrlsAndLoneSurrogates) {
  EXPECT_EQ(found(urlRegex(), "see www.example.com/a?b=1 and https://t.co/x."),
            (QList<QString>{"www.example.com/a?b=1", "https://t.co/x."}));
  EXPECT_TRUE(found(urlRegex(), "example.com").isEmpty());
  // A lone surrogate before the link keeps the match where it is.
  const QString text = QString(QChar(0xD800)) + "https://a.example.com";
  // The surrogate takes index 0, and the link is 8 + 13 = 21 units long.
  EXPECT_EQ(allMatches(urlRegex(), text), (QList<TextMatch>{{1, 21}}));
}

TEST(Regex, EmojiScanner) {
  const QString text = QString::fromUtf16(u"a©\u2764") + QChar(0xD83D) + QChar(0xDE00) +
                       QChar(0xD83D) + "x" + QChar(0xD835) + QChar(0xDC00);
  // The lone half at index 5 and the mathematical letter at 7 are not emoji; the pair at 3 is one
  // match of length 2.
  EXPECT_EQ(emojiMatches(text), (QList<TextMatch>{{1, 1}, {2, 1}, {3, 2}}));
}
