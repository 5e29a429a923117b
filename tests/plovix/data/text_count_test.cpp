// The weighted length of tweet texts.

#include "plovix/api/twitter/tweet_text_count.h"

#include <gtest/gtest.h>

using namespace plovix;

// Compares tweetTextCount with a table of texts, each with its expected weight and a label that is
// printed on failure. The weight differs from the length: a link counts 23 however long it is, and
// a joined family or a flag counts 2 as a whole.
TEST(TweetTextCount, Table) {
  // 20 + 40 characters, far from 23, so a count by length would show.
  const QString url60 = "https://example.com/" + QString(40, 'a');
  ASSERT_EQ(url60.size(), 60);
  struct Case {
    QString text;
    int64_t count;
    const char* what;
  };
  // Weights add up: "abc", a blank and a link give 3 + 1 + 23 = 27. The mathematical letter weighs
  // 4, twice the weight of a lone surrogate, whereas an emoji pair weighs 2.
  const std::vector<Case> cases = {
      {"", 0, "empty"},
      {"hello", 5, "ascii"},
      {QString(280, 'a'), 280, "280 letters"},
      {QString(281, 'a'), 281, "281 letters"},
      {url60, 23, "one long url"},
      {"abc " + url60, 27, "word, blank, url"},
      {QString::fromUtf16(u"\U0001F600"), 2, "one emoji"},
      {QString::fromUtf16(u"\U0001F600\U0001F601"), 4, "two emoji side by side"},
      {QString::fromUtf16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467"), 2, "family"},
      {QString::fromUtf16(u"\U0001F1FA\U0001F1F8"), 2, "flag"},
      {QString::fromUtf16(u"\u2764\uFE0F"), 4, "heart with variation selector"},
      {QString::fromUtf16(u"\u2014"), 2, "em dash"},
      {QString::fromUtf16(u"\u201C"), 2, "left double quotation mark"},
      {QString::fromUtf16(u"\u4E00"), 2, "CJK ideograph"},
      {QString::fromUtf16(u"日本語"), 6, "CJK text"},
      {QString::fromUtf16(u"\U0001D400"), 4, "mathematical letter"},
      {QString::fromUtf16(u"Жαאب\u0915"), 5, "low scripts"},
      {QString::fromUtf16(u"\U0001F600https://t.co/abc\U0001F601"), 27, "url between emoji"},
      {QString::fromUtf16(u"\u00A9"), 2, "copyright sign"},
      {QString::fromUtf16(u"\u00AE!"), 3, "registered sign and a letter"},
      {QString::fromUtf16(u"\u1100"), 2, "just above the normal range"},
      {QString(QChar(0xD83D)), 2, "lone surrogate"},
  };
  for (const auto& c : cases) EXPECT_EQ(tweetTextCount(c.text), c.count) << c.what;
}
