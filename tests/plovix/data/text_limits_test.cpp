// Bounds on hostile text before layout, and on stored names where read.

#include "plovix/core/misc/text_limits.h"

#include "plovix/components/home/model/home_tab_entry.h"

#include <gtest/gtest.h>

using namespace plovix;

namespace {

QString repeated(const QString& piece, int times) {
  QString out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

TEST(TextLimits, MarkRunsAndDirectionControlsAreCutOrdinaryTextIsNot) {
  const QString acute = QStringLiteral("\u0301");
  const QString rlo = QStringLiteral("\u202E");
  const QString zwj = QStringLiteral("\u200D");
  struct Case {
    const char* what;
    QString in, out;
  } cases[] = {
      {"ordinary text of many scripts",
       QStringLiteral("Tiếng Việt, עברית, العربية, हिन्दी, "
                      "👩‍👩‍👧‍👦"),
       QStringLiteral("Tiếng Việt, עברית, العربية, हिन्दी, "
                      "👩‍👩‍👧‍👦")},
      {"a stack of marks on one letter", "a" + repeated(acute, 500) + "b",
       "a" + repeated(acute, kMaxMarksInRun) + "b"},
      {"joiners count as marks; every run has its own limit",
       "x" + repeated(zwj, 40) + "y" + repeated(acute, 40),
       "x" + repeated(zwj, kMaxMarksInRun) + "y" + repeated(acute, kMaxMarksInRun)},
      {"supplementary marks", "a" + repeated(QStringLiteral("\U0001D167"), 40),
       "a" + repeated(QStringLiteral("\U0001D167"), kMaxMarksInRun)},
      {"direction overrides spread through the text", repeated(rlo + "a", 1000),
       repeated(rlo + "a", kMaxDirectionControls) +
           repeated(QStringLiteral("a"), 1000 - kMaxDirectionControls)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(limitMarkRuns(c.in), c.out);
    EXPECT_EQ(limitMarkRuns(c.out), c.out);
  }
}

TEST(TextLimits, StoredTabNamesAreCutWhereRead) {
  const QString huge = repeated(QStringLiteral("名"), 99) + QStringLiteral("😀") +
                       repeated(QStringLiteral("x"), 100000);
  const auto config = HomeTabConfiguration::fromJson(
      QStringLiteral(R"({"entries":[{"id":"1","type":"list","icon":null,"name":")") + huge +
      QStringLiteral(R"(","visible":true}]})"));
  ASSERT_EQ(config.entries.size(), 1);
  // The cut never halves the pair at the limit.
  EXPECT_EQ(config.entries[0].name, repeated(QStringLiteral("名"), 99));
  EXPECT_EQ(limitLength(QStringLiteral("short"), kMaxStoredNameLength), "short");
}

// Emoji sequences count whole (a joined family, a flag, a skin tone); the
// text is cut before the first one past the limit and never inside a pair.
TEST(TextLimits, EmojiSequencesAreCountedWhole) {
  const QString family =
      QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
  const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
  const QString waving = QStringLiteral("\U0001F44B\U0001F3FD");
  const QString heart = QStringLiteral("\u2764\uFE0F");
  struct Case {
    const char* what;
    QString piece;
  } cases[] = {{"families", family}, {"flags", flag}, {"skin tones", waving}, {"hearts", heart}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString text = QStringLiteral("hi ") + repeated(c.piece, 1000) + QStringLiteral(" end");
    EXPECT_EQ(laidOutLength(text, 1'000'000, 400), 3 + 400 * c.piece.size());
    EXPECT_EQ(laidOutLength(repeated(c.piece, 400), 1'000'000, 400), 400 * c.piece.size());
  }
  const QString words = repeated(QStringLiteral("plain words "), 100);
  EXPECT_EQ(laidOutLength(words, 1'000'000, 0), words.size());
  EXPECT_EQ(laidOutLength(words, 50, 400), 50);
  // A pair at the length limit is left out whole.
  EXPECT_EQ(laidOutLength(QStringLiteral("ab\U0001F600"), 3, 400), 2);
  EXPECT_EQ(boundOutsideText(words, 5000), words);
  EXPECT_TRUE(boundOutsideText(words, 5000).isSharedWith(words));
}

// A keycap (a digit, '#' or '*' with the enclosing frame, with or without the
// emoji selector) is one sequence: drawn as a whole, never its frame alone
// over the letters after it.
TEST(TextLimits, KeycapsAreOneSequence) {
  struct Case {
    const char* what;
    QString text;
    QList<std::pair<qsizetype, qsizetype>> sequences;  // start, length
  } cases[] = {
      {"digit, selector, frame", QStringLiteral("a 1\uFE0F\u20E3 b"), {{2, 3}}},
      {"digit and frame", QStringLiteral("1\u20E3bc"), {{0, 2}}},
      {"hash", QStringLiteral("#\uFE0F\u20E3"), {{0, 3}}},
      {"star", QStringLiteral("x*\u20E3"), {{1, 2}}},
      {"two in a row", QStringLiteral("1\uFE0F\u20E32\uFE0F\u20E3"), {{0, 3}, {3, 3}}},
      {"beside another emoji", QStringLiteral("\U0001F600 9\uFE0F\u20E3!"), {{0, 2}, {3, 3}}},
      {"plain digits", QStringLiteral("123 #tag *"), {}},
      {"digit with the selector only", QStringLiteral("1\uFE0F"), {}},
      {"a letter is no key", QStringLiteral("a\u20E3"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QList<std::pair<qsizetype, qsizetype>> found;
    for (const auto& e : emojiSequences(c.text, c.text.size()))
      found.push_back({e.start, e.length});
    EXPECT_EQ(found, c.sequences);
  }
  // Each keycap counts once against the limit and is never cut apart.
  const QString key = QStringLiteral("1\uFE0F\u20E3");
  EXPECT_EQ(laidOutLength(repeated(key, 10), 1'000'000, 4), 4 * key.size());
}
