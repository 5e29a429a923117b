// The compose text: weighted counting against 280, insertion at the caret,
// and the hashtag and mention colours.

#include "plovix/api/twitter/tweet_text_count.h"
#include "plovix/components/compose/widgets/compose_text_controller.h"
#include "plovix/components/compose/widgets/compose_text_field.h"
#include "plovix/core/regex/twitter_regex.h"
#include "qel/misc/emoji_font.h"
#include "qel/theme/theme_scope.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace plovix;

namespace {

// Blue marks a hashtag and green a mention, so a span's colour tells which expression matched.
ComposeTextController::StyleMap styles() {
  return {{hashtagRegex(), QColor(Qt::blue)}, {mentionRegex(), QColor(Qt::green)}};
}

}  // namespace

TEST(ComposeCounter, WeightedCounts) {
  // 20 characters of address plus 40 letters make 60, yet the link is expected to count 23, so the
  // row with a word and a blank before it gives 4 + 23 = 27.
  const QString url60 = "https://example.com/" + QString(40, 'a');
  struct Row {
    const char* name;
    QString text;
    int64_t count;
  };
  // An emoji weighs 2 however many code units it takes, so the family, three emoji held together
  // by two joiners, is still 2. The Chinese characters weigh 2 each and the Cyrillic letters 1
  // each.
  const Row rows[] = {
      {"empty", "", 0},
      {"plain", "hello", 5},
      {"at the limit", QString(280, 'a'), 280},
      {"over", QString(281, 'a'), 281},
      {"one emoji", QString::fromUtf8("\xF0\x9F\x98\x80"), 2},
      {"two emoji side by side", QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x81"), 4},
      {"family sequence",
       QString::fromUtf8(
           "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"),
       2},
      {"url only", url60, 23},
      {"word, blank and url", "abc " + url60, 27},
      {"CJK", QString::fromUtf8("\xE4\xBD\xA0\xE5\xA5\xBD"), 4},
      {"em dash", QString(QChar(0x2014)), 2},
      {"cyrillic", QString::fromUtf8("\xD0\xB4\xD0\xB0"), 2},
      {"copyright sign", QString(QChar(0xA9)), 2},
  };
  for (const auto& row : rows) EXPECT_EQ(tweetTextCount(row.text), row.count) << row.name;
}

TEST(ComposeController, InsertStringAtTheCaret) {
  ComposeTextController c(styles());
  c.insertString("#");  // never had a caret, no text
  EXPECT_EQ(c.text(), "#");
  // The insertion gives the controller a caret, just behind the inserted character.
  EXPECT_EQ(c.selection(), (ComposeTextController::Selection{1, 1}));

  c.setText("word");
  c.insertString("x");  // setText drops the caret: appended
  EXPECT_EQ(c.text(), "wordx");

  c.setText("word");
  // The insertion splits the word after two letters and moves the caret behind the new character,
  // from 2 to 3.
  c.setSelection(2, 2);
  c.insertString("@");
  EXPECT_EQ(c.text(), "wo@rd");
  EXPECT_EQ(c.selection(), (ComposeTextController::Selection{3, 3}));

  c.setSelection(0, 3);  // a range: nothing happens
  c.insertString("#");
  EXPECT_EQ(c.text(), "wo@rd");
}

TEST(ComposeController, HashtagsAndMentionsAreColoured) {
  ComposeTextController c(styles());
  c.setText("#qt is fun @ann ok");
  const auto spans = c.buildTextSpans();
  ASSERT_EQ(spans.size(), 4);
  EXPECT_EQ(spans[0].text, "#qt");
  EXPECT_EQ(spans[0].color, QColor(Qt::blue));
  EXPECT_EQ(spans[1].text, " is fun ");
  EXPECT_FALSE(spans[1].color);
  // Trimmed because a blank next to the mention may belong to its span; the joined text below
  // still proves that no character is lost.
  EXPECT_EQ(spans[2].text.trimmed(), "@ann");
  EXPECT_EQ(spans[2].color, QColor(Qt::green));
  EXPECT_FALSE(spans[3].color);
  QString joined;
  for (const auto& s : spans) joined += s.text;
  EXPECT_EQ(joined, c.text());  // colours only: the text is unchanged
}

// A keycap typed after a hashtag is drawn in the emoji font alone (so it
// stays one key and its frame keeps off the next letters); the hashtag keeps
// its colour and the text is unchanged.
TEST(ComposeTextFieldView, AKeycapIsDrawnWholeAmongColouredSpans) {
  if (qel::colourEmojiFamily().isEmpty()) GTEST_SKIP() << "no colour emoji font on this system";
  ComposeTextController c(styles());
  ComposeTextField field(&c);
  const QString text = QStringLiteral("#qt1\uFE0F\u20E3 ok");
  c.setText(text);
  field.resize(400, 100);
  field.show();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(field.toPlainText(), text);
  // The ranges are read from the layout, where display-only formats are kept apart from the
  // document's text.
  const QTextLayout* layout = field.document()->firstBlock().layout();
  bool keycap = false, hashtag = false;
  for (const auto& r : layout->formats()) {
    // The hashtag takes positions 0 to 2 and the keycap 3 to 5: the digit, the variation selector
    // and the enclosing mark. A keycap split over two ranges would not match here and would leave
    // the flag false.
    if (r.start == 3 && r.length == 3) {
      // With font merging off, Qt does not take glyphs from other fonts.
      keycap = r.format.fontStyleStrategy() & QFont::NoFontMerging;
      EXPECT_EQ(r.format.fontFamilies().toStringList(), QStringList{qel::colourEmojiFamily()});
    }
    if (r.start == 0 && r.format.foreground().color() == QColor(Qt::blue)) hashtag = true;
  }
  EXPECT_TRUE(keycap);
  EXPECT_TRUE(hashtag);
}

TEST(ComposeCounterView, LimitColourAndNoRecountOnCaretMoves) {
  ComposeTextController c(styles());
  QWidget root;
  auto theme = std::make_shared<qel::ThemeData>();
  // The counter takes its colour from this scheme; the error colour must appear at 281 and not yet
  // at 280.
  theme->colorScheme.error = 0xFFB00020;
  theme->colorScheme.onSurface = 0xFF111111;
  qel::setTheme(&root, theme);
  auto* counter = new ComposeMaxLength(&c, &root);
  root.show();
  EXPECT_EQ(counter->text(), "0 / 280");

  c.setText(QString(280, 'a'));
  EXPECT_EQ(counter->text(), "280 / 280");
  EXPECT_FALSE(counter->over());
  EXPECT_NE(counter->palette().color(QPalette::WindowText), QColor(0xB0, 0x00, 0x20));

  c.setText(QString(281, 'a'));
  EXPECT_EQ(counter->text(), "281 / 280");
  EXPECT_TRUE(counter->over());
  EXPECT_EQ(counter->palette().color(QPalette::WindowText), QColor(0xB0, 0x00, 0x20));

  // counted() grows with each recount, so an equal number after two caret moves shows that the
  // selection alone triggers none.
  const int counted = counter->counted();
  c.setSelection(3, 3);
  c.setSelection(5, 5);
  EXPECT_EQ(counter->counted(), counted);
}
