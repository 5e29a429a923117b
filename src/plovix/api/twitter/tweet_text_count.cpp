#include "plovix/api/twitter/tweet_text_count.h"

#include "plovix/core/misc/string_utils.h"
#include "plovix/core/regex/common_regex.h"

namespace plovix {

namespace {

// The normal-weight code units: U+0000-U+10FF, U+2000-U+200D, U+2010-U+201F
// and U+2032-U+2037 (the upper three are always taken by emoji first).
bool isNormalWeight(char16_t c) {
  return c <= 0x10FF || (c >= 0x2000 && c <= 0x200D) || (c >= 0x2010 && c <= 0x201F) ||
         (c >= 0x2032 && c <= 0x2037);
}

// Emoji grouped into runs of touching matches; each run weighs its clusters.
int64_t uniqueEmojis(QStringView text, const QList<TextMatch>& matches) {
  int64_t count = 0;
  qsizetype i = 0;
  while (i < matches.size()) {
    const qsizetype start = matches[i].start;
    qsizetype end = matches[i].end();
    ++i;
    while (i < matches.size() && matches[i].start == end) end = matches[i++].end();
    count += graphemeClusterCount(text.mid(start, end - start));
  }
  return count;
}

}  // namespace

int64_t tweetTextCount(const QString& text) {
  const auto urls = allMatches(urlRegex(), text);
  const QString withoutUrls = removeMatches(text, urls);
  const auto emoji = emojiMatches(withoutUrls);
  const int64_t emojiCount = uniqueEmojis(withoutUrls, emoji);
  const QString rest = removeMatches(withoutUrls, emoji);
  int64_t normal = 0;
  for (QChar c : rest)
    if (isNormalWeight(c.unicode())) ++normal;
  const int64_t left = rest.size() - normal;
  return 23 * static_cast<int64_t>(urls.size()) + 2 * emojiCount + normal + 2 * left;
}

}  // namespace plovix
