/*
 * Keeps the display settings for a picture of one tweet and prepares the tweet's text for drawing.
 * The provider creates a notifier that holds default settings without a tweet, so load() has to
 * run before the state has one. The text takes a separate path that leaves this state alone:
 * tweetToRichText decodes the HTML references, then splits the result into words and flags those
 * to highlight.
 */
#include "plovix/components/share_card/share_card_data.h"

#include "platform/logging/logger.h"

#include <QHash>
#include <QRegularExpression>

namespace plovix {

QString toString(TweetLayoutName name) {
  return name == TweetLayoutName::QUOTE ? QStringLiteral("TweetLayoutName.QUOTE")
                                        : QStringLiteral("TweetLayoutName.DEFAULT");
}

QString ShareCardData::toString() const {
  const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
  // One arg() call with all nine strings fills the markers in a single pass. Chained calls would
  // also replace a "%2" that happens to stand in the tweet's own text.
  return QStringLiteral(
             "ShareCardData(tweet: %1, darkMode: %2, showDate: %3, showLikes: %4, showStats: %5, "
             "showReplies: %6, showRetweets: %7, bgColor: %8, layout: %9)")
      .arg(tweet ? tweet->toString() : QStringLiteral("null"), flag(darkMode), flag(showDate),
           flag(showLikes), flag(showStats), flag(showReplies), flag(showRetweets),
           QStringLiteral("Color(0x%1)").arg(bgColor.rgba(), 8, 16, QLatin1Char('0')),
           plovix::toString(layout));
}

void ShareCardNotifier::load(const LegacyTweetData& tweet) {
  // Starts from fresh defaults, so loading a tweet also resets every setting changed before.
  ShareCardData data;
  data.tweet = tweet;
  setState(data);
}

const platform::state::Family<platform::state::StateNotifierProvider<ShareCardNotifier>, QString>
    shareCardProvider(
        [](platform::state::Ref ref, const QString&) {
          ref.cacheFor(std::chrono::seconds(300));
          return std::make_shared<ShareCardNotifier>();
        },
        {QStringLiteral("ShareCardProvider"), true});

QString decodeHtmlReferences(const QString& text) {
  static const QHash<QString, QString> named{{"amp", "&"},
                                             {"lt", "<"},
                                             {"gt", ">"},
                                             {"quot", "\""},
                                             {"apos", "'"},
                                             {"nbsp", u"\u00A0"_qs},
                                             {"hellip", u"\u2026"_qs},
                                             {"mdash", u"\u2014"_qs},
                                             {"ndash", u"\u2013"_qs},
                                             {"lsquo", u"\u2018"_qs},
                                             {"rsquo", u"\u2019"_qs},
                                             {"ldquo", u"\u201C"_qs},
                                             {"rdquo", u"\u201D"_qs},
                                             {"copy", u"\u00A9"_qs},
                                             {"reg", u"\u00AE"_qs},
                                             {"trade", u"\u2122"_qs},
                                             {"middot", u"\u00B7"_qs},
                                             {"laquo", u"\u00AB"_qs},
                                             {"raquo", u"\u00BB"_qs},
                                             {"euro", u"\u20AC"_qs}};
  // The closing semicolon is required, so "&amp" without it stays as written. The digit limits
  // keep each number well inside a uint.
  static const QRegularExpression reference(
      QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]{2,8});"));
  QString out;
  qsizetype at = 0;
  // The input is scanned once and decoded output is never scanned again: "&amp;lt;" becomes
  // "&lt;", not "<".
  auto it = reference.globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    out += text.mid(at, m.capturedStart() - at);
    const QString body = m.captured(1);
    QString decoded;
    if (body.startsWith(QLatin1Char('#'))) {
      bool ok = false;
      const bool hex =
          body.size() > 1 && (body[1] == QLatin1Char('x') || body[1] == QLatin1Char('X'));
      const uint code = hex ? body.mid(2).toUInt(&ok, 16) : body.mid(1).toUInt(&ok, 10);
      // Zero, surrogates and values above the Unicode range are no characters and leave decoded
      // empty.
      if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
        const char32_t c = code;
        decoded = QString::fromUcs4(&c, 1);
      }
    } else {
      // The lookup is case-sensitive; an unknown name gives an empty string.
      decoded = named.value(body);
    }
    // Empty means not decoded, so the whole reference is copied back, as with "&bogus;".
    out += decoded.isEmpty() ? m.captured() : decoded;
    at = m.capturedEnd();
  }
  out += text.mid(at);
  return out;
}

QList<RichTweetSpan> tweetToRichText(const QString& text) {
  // Decoding comes before the split, so "&#35;tag" turns into "#tag" and is highlighted.
  const QString decoded = decodeHtmlReferences(text);
  // The tweet's text: never at the default level.
  platform::Logger::get(QStringLiteral("ShareCard")).fine(decoded);
  static const QRegularExpression highlight(QStringLiteral("^(?:[#@]|https://)"));
  QList<RichTweetSpan> spans;
  // Two blanks in a row give an empty word, so joining the words with one blank restores the text.
  // Line breaks and no-break spaces do not split.
  for (const QString& word : decoded.split(QLatin1Char(' ')))
    spans.append({word, highlight.match(word).hasMatch()});
  return spans;
}

}  // namespace plovix
