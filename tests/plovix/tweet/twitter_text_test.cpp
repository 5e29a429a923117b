// Tweet text: entity spans, offsets, decoding and plain display.

#include "plovix/components/widgets/twitter_text.h"

#include "plovix/components/widgets/translated_text.h"
#include "plovix/core/misc/text_limits.h"
#include "qel/l10n/s.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <tuple>

using namespace plovix;
using Kind = TwitterTextSpan::Kind;

namespace {

EntitiesData entities(QList<TagData> tags, QList<UrlData> urls = {},
                      QList<UserMentionData> mentions = {}, QList<EntitiesMediaData> media = {},
                      QList<TagData> cashtags = {}) {
  return EntitiesData({.hashtags = tags,
                       .cashtags = cashtags,
                       .media = media,
                       .urls = urls,
                       .userMentions = mentions});
}
TagData tag(const QString& t) { return TagData({t}); }
UrlData url(const QString& s, const QString& display, const QString& expanded) {
  return UrlData({display, expanded, s});
}
UserMentionData mention(const QString& h) { return UserMentionData({h}); }

std::vector<std::pair<Kind, QString>> shape(const QList<TwitterTextSpan>& spans) {
  std::vector<std::pair<Kind, QString>> out;
  for (const auto& s : spans) out.emplace_back(s.kind, s.text);
  return out;
}

}  // namespace

TEST(TwitterTextSpans, EntityKindsOrderAndText) {
  struct Case {
    const char* name;
    QString text;
    EntitiesData entities;
    std::optional<QString> ignore;
    std::vector<std::pair<Kind, QString>> spans;
  };
  const std::vector<Case> cases = {
      {"mention, hashtag in another case, link by display text",
       "hi @bob see #QtRocks https://t.co/a",
       entities({tag("qtrocks")}, {url("https://t.co/a", "qt.io/x", "https://qt.io/x")},
                {mention("bob")}),
       {},
       {{Kind::plain, "hi "},
        {Kind::mention, "@bob"},
        {Kind::plain, " see "},
        {Kind::hashtag, "#qtrocks"},
        {Kind::plain, " "},
        {Kind::url, "qt.io/x"}}},
      {"full-width hash sign shows as #",
       "go \uFF03day",
       entities({tag("day")}),
       {},
       {{Kind::plain, "go "}, {Kind::hashtag, "#day"}}},
      {"same hashtag twice",
       "#a and #a",
       entities({tag("a"), tag("a")}),
       {},
       {{Kind::hashtag, "#a"}, {Kind::plain, " and "}, {Kind::hashtag, "#a"}}},
      {"cashtags stay plain",
       "buy $ACME now",
       entities({}, {}, {}, {}, {tag("ACME")}),
       {},
       {{Kind::plain, "buy $ACME now"}}},
      {"emoji before entities: UTF-16 offsets",
       "😀😀 @me 👍 #x",
       entities({tag("x")}, {}, {mention("me")}),
       {},
       {{Kind::plain, "😀😀 "}, {Kind::mention, "@me"}, {Kind::plain, " 👍 "}, {Kind::hashtag, "#x"}}},
      {"media link disappears, the blank before it stays",
       "look https://t.co/m",
       entities({}, {}, {}, {EntitiesMediaData({.url = "https://t.co/m"})}),
       {},
       {{Kind::plain, "look "}}},
      {"quote link ignored",
       "see https://t.co/q",
       entities({}, {url("https://t.co/q", "x.com/q", "https://x.com/q")}),
       QString("https://t.co/q"),
       {{Kind::plain, "see "}}},
      {"entities decoded in plain runs only, one trailing blank dropped",
       "a &amp; b &lt;b&gt;bold&lt;/b&gt; #t&amp; \n",
       entities({tag("t&amp;")}),
       {},
       {{Kind::plain, "a & b <b>bold</b> "}, {Kind::hashtag, "#t&amp;"}, {Kind::plain, " "}}},
      {"a letter that lower-cases longer before the entities keeps them in place",
       "İZMİR'de bugün #deprem #Türkiye @İnci",
       entities({tag("deprem"), tag("Türkiye")}, {}, {mention("İnci")}),
       {},
       {{Kind::plain, "İZMİR'de bugün "},
        {Kind::hashtag, "#deprem"},
        {Kind::plain, " "},
        {Kind::hashtag, "#Türkiye"},
        {Kind::plain, " "},
        {Kind::mention, "@İnci"}}},
      {"missing entity is skipped",
       "nothing here",
       entities({tag("gone")}),
       {},
       {{Kind::plain, "nothing here"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shape(buildTwitterTextSpans(c.text, c.entities, c.ignore)), c.spans);
  }
}

TEST(TwitterTextSpans, FindIndicesCountsCodeUnitsAndFailsPastTheEnd) {
  EXPECT_EQ(findEntityIndices("😀 @Me", "@me", 0), (std::pair<qsizetype, qsizetype>{3, 6}));
  EXPECT_FALSE(findEntityIndices("abc", "a", 9).has_value());
  EXPECT_FALSE(findEntityIndices("abc", "z", 0).has_value());
}

TEST(TwitterTextView, MarkupStaysPlainAndTapsReachTheirHandlers) {
  TwitterTextOptions o;
  o.text = "&lt;b&gt;loud&lt;/b&gt; #tag @ann";
  o.entities = entities({tag("tag")}, {}, {mention("ann")});
  QList<QString> taps;
  o.onHashtagTap = [&](QWidget*, const TagData& t) { taps << "#" + t.text(); };
  o.onUserMentionTap = [&](QWidget*, const UserMentionData& m) { taps << "@" + m.handle(); };
  TwitterText view(o);
  view.resize(400, view.heightForWidth(400));
  EXPECT_EQ(view.shownText(), "<b>loud</b> #tag @ann");
  view.tapSpan(1);
  view.tapSpan(3);
  EXPECT_EQ(taps, (QList<QString>{"#tag", "@ann"}));
  // A click on the mention's glyphs reaches its handler; past the text is no span.
  view.show();
  EXPECT_EQ(view.lineCount(), 1);
  const int y = view.heightForWidth(400) / 3;
  int x = 0;
  while (x < 400 && view.spanAt({x, y}) != 3) ++x;
  ASSERT_LT(x, 400);
  EXPECT_EQ(view.spanAt({399, y}), -1);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(x + 2, y), QPointF(x + 2, y), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x + 2, y), QPointF(x + 2, y),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &press);
  QApplication::sendEvent(&view, &release);
  EXPECT_EQ(taps.back(), "@ann");
  EXPECT_EQ(taps.size(), 3);
}

// In right-to-left text a mention reads "@ann", and a click on it still
// reaches its handler.
TEST(TwitterTextView, MentionsKeepTheirOrderInRightToLeftText) {
  TwitterTextOptions o;
  o.text = QString::fromUtf8("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 @ann");
  o.entities = entities({}, {}, {mention("ann")});
  o.direction = Qt::RightToLeft;
  QList<QString> taps;
  o.onUserMentionTap = [&](QWidget*, const UserMentionData& m) { taps << "@" + m.handle(); };
  TwitterText view(o);
  view.resize(400, view.heightForWidth(400));
  view.show();
  const int y = view.heightForWidth(400) / 3;
  // The mention's span found by x, left to right: the sign comes first.
  int first = -1, last = -1;
  for (int x = 0; x < 400; ++x)
    if (view.spanAt({x, y}) == 1) {
      if (first < 0) first = x;
      last = x;
    }
  ASSERT_GE(first, 0);
  // The mention is a left-to-right isolate, which keeps its order.
  EXPECT_TRUE(view.shownText().contains(QChar(0x2066) + QStringLiteral("@ann") + QChar(0x2069)));
  view.tapSpan(1);
  EXPECT_EQ(taps, QList<QString>{"@ann"});
  EXPECT_GT(last, first);
}

TEST(TwitterTextView, ALineLimitShowsMoreAtTheLimit) {
  TwitterTextOptions o;
  o.text = "one\ntwo\nthree";
  o.maxLines = 3;
  TwitterText exact(o);
  exact.resize(300, exact.heightForWidth(300));
  EXPECT_EQ(exact.lineCount(), 3);
  EXPECT_TRUE(exact.showsMore());
  o.maxLines = 0;
  TwitterText unlimited(o);
  unlimited.resize(300, unlimited.heightForWidth(300));
  EXPECT_FALSE(unlimited.showsMore());
}

// A layout pass asks several widths in turn; each answers as the text laid
// out afresh at that width would, and the lines drawn and hit are those of
// the width shown, whatever width was asked last.
TEST(TwitterTextView, WidthsAskedInTurnAnswerAsLaidOutAfresh) {
  TwitterTextOptions o;
  o.text = "#tag then a few words that wrap at narrow widths and run on to the end";
  o.entities = entities({tag("tag")});
  o.maxLines = 3;
  const auto fresh = [&](int width) {
    TwitterText view(o);
    view.resize(width, view.heightForWidth(width));
    return std::tuple{view.heightForWidth(width), view.lineCount(), view.showsMore()};
  };
  TwitterText view(o);
  for (const int width : {400, 90, 640, 90, 250, 400, 60, 640, 120, 90}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(view.heightForWidth(width), std::get<0>(fresh(width)));
  }
  for (const int width : {90, 640}) {
    SCOPED_TRACE(width);
    view.resize(width, view.heightForWidth(width));
    // Asked about other widths after the resize, as a parent's layout does.
    view.heightForWidth(250);
    view.heightForWidth(400);
    EXPECT_EQ(std::tuple(view.heightForWidth(width), view.lineCount(), view.showsMore()),
              fresh(width));
    bool hit = false;
    for (int y = 0; y < view.height() && !hit; y += 2)
      for (int x = 0; x < width && !hit; x += 2) hit = view.spanAt({x, y}) == 0;
    EXPECT_TRUE(hit);
    QImage drawn(view.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::white);
    view.render(&drawn);
    QImage again(view.size(), QImage::Format_ARGB32_Premultiplied);
    again.fill(Qt::white);
    TwitterText alone(o);
    alone.resize(view.size());
    alone.render(&again);
    EXPECT_EQ(drawn, again);
  }
}

// A text past the service's longest, or with more emoji than a window can
// draw at once, is laid out only so far, with "show more" that opens the
// tweet; selecting all still copies the whole text.
TEST(TwitterTextView, AHugeTextIsLaidOutOnlySoFarAndCopiedWhole) {
  const QString family =
      QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
  QString families;
  for (int i = 0; i < 1000; ++i) families += family;
  struct Case {
    const char* what;
    QString text;
    qsizetype shown;
  } cases[] = {
      {"ten million characters", QString(10'000'000, u'w'), kMaxLaidOutText},
      {"a thousand families", families, kMaxEmojiInText * family.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TwitterTextOptions o;
    o.text = c.text;
    o.selectable = true;
    int opened = 0;
    o.delegates = TweetDelegates{};
    o.delegates->onShowTweet = [&](QWidget*) { ++opened; };
    TwitterText view(o);
    view.resize(400, view.heightForWidth(400));
    EXPECT_TRUE(view.isCut());
    EXPECT_EQ(view.shownText().size(), c.shown);
    EXPECT_TRUE(view.showsMore());
    const QPoint more = view.showMoreRect().center();
    QMouseEvent press(QEvent::MouseButtonPress, more, view.mapToGlobal(more), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, more, view.mapToGlobal(more), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    QApplication::sendEvent(&view, &release);
    EXPECT_EQ(opened, 1);
    view.selectAll();
    EXPECT_EQ(view.selectedText(), c.text);
  }
  // A long tweet within the limit is shown whole.
  TwitterTextOptions o;
  o.text = QString(kMaxLaidOutText, u'w');
  TwitterText whole(o);
  EXPECT_FALSE(whole.isCut());
  EXPECT_EQ(whole.shownText(), o.text);
}

// Pixels of `shown` that no pixel of `expected` within one pixel of it
// matches: what moved or changed, beyond rounding of positions.
int unmatchedPixels(const QImage& shown, const QImage& expected) {
  const auto close = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 48 && std::abs(qGreen(a) - qGreen(b)) <= 48 &&
           std::abs(qBlue(a) - qBlue(b)) <= 48;
  };
  int unmatched = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const QPoint at(x + dx, y + dy);
          found = expected.rect().contains(at) && close(shown.pixel(x, y), expected.pixel(at));
        }
      unmatched += found ? 0 : 1;
    }
  return unmatched;
}

// Emoji sequences are drawn from pictures kept aside, so a few hundred of
// them cannot hold the window; they land where the text's own glyphs would,
// and the text itself (copy, spans) is untouched.
TEST(TwitterTextView, EmojiDrawWhereTheirGlyphsWould) {
  const QString fire = QStringLiteral("\U0001F525");
  const QString family =
      QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
  const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
  const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD");
  // Symbols that read as text unless a variation selector asks for a picture.
  const QString heartAsPicture = QStringLiteral("\u2764\uFE0F");
  const QString textSymbols = QStringLiteral("\u2764 \u2714 \u263A\uFE0E");
  const QString sparkles = QStringLiteral("\u2728");
  // A keycap is one key, drawn as the emoji font draws it without the
  // selector, never its frame alone over the next letters.
  const QString keycap = QStringLiteral("1\uFE0F\u20E3"), key = QStringLiteral("1\u20E3");
  struct Case {
    const char* what;
    QString text;
    Qt::LayoutDirection direction;
    QString drawnAs = {};  // when it differs from the text
  } cases[] = {
      {"one", "ab " + fire + " cd", Qt::LeftToRight},
      {"a family after words", "a few words then " + family + " and more", Qt::LeftToRight},
      {"flags side by side", flag + flag + " z", Qt::LeftToRight},
      {"a skin tone", "ok " + thumb, Qt::LeftToRight},
      {"symbols as text", "ok " + textSymbols + " z", Qt::LeftToRight},
      {"a heart asked as a picture", "ok " + heartAsPicture + " z", Qt::LeftToRight},
      // Drawn by the colour family whichever font asks: it stays so.
      {"a symbol only the colour family has", "ok " + sparkles + " z", Qt::LeftToRight},
      {"a keycap", "go " + keycap + "keycap", Qt::LeftToRight, "go " + key + "keycap"},
      {"right to left",
       QString::fromUtf8("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 ") + fire +
           QString::fromUtf8(" \xd8\xa8\xd9\x83"),
       Qt::RightToLeft},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TwitterTextOptions o;
    o.text = c.text;
    o.direction = c.direction;
    o.selectable = true;
    qel::TextStyle style;
    style.fontSize = 24;
    style.fontWeight = 400;
    style.color = 0xff000000;
    o.style = style;
    TwitterText view(o);
    const int width = 500;
    view.resize(width, view.heightForWidth(width));
    const QImage shown = view.grab().toImage();
    EXPECT_EQ(view.shownText(), c.text);
    view.selectAll();
    EXPECT_EQ(view.selectedText(), c.text);

    // The text laid out whole by the layout engine, as before.
    QImage expected(shown.size(), shown.format());
    expected.setDevicePixelRatio(shown.devicePixelRatio());
    expected.fill(shown.pixel(shown.width() - 1, shown.height() - 1));
    {
      QPainter p(&expected);
      const QFont font = style.toFont(view.font(), c.text);
      const QString drawn = c.drawnAs.isEmpty() ? c.text : c.drawnAs;
      QTextLayout layout(drawn, font);
      // Emoji in the colour family, where the system has one, as the view
      // draws them.
      QList<QTextLayout::FormatRange> emoji;
      for (const QString& e : {fire, family, flag, thumb, heartAsPicture, key})
        for (qsizetype at = drawn.indexOf(e); at >= 0; at = drawn.indexOf(e, at + e.size())) {
          QTextLayout::FormatRange range;
          range.start = static_cast<int>(at);
          range.length = static_cast<int>(e.size());
          range.format.setFont(emojiFontOf(font));
          emoji.append(range);
        }
      layout.setFormats(emoji);
      QTextOption option;
      option.setTextDirection(c.direction);
      option.setAlignment(c.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
      layout.setTextOption(option);
      layout.beginLayout();
      QTextLine line = layout.createLine();
      line.setLineWidth(width);
      layout.endLayout();
      layout.draw(&p, {0, 0});
    }
    if (qEnvironmentVariableIsSet("PLOVIX_TEST_DUMP")) {
      shown.save(QStringLiteral("/tmp/emoji_%1_shown.png").arg(c.what));
      expected.save(QStringLiteral("/tmp/emoji_%1_want.png").arg(c.what));
    }
    // A few edge pixels differ where a glyph now starts on a whole pixel; a
    // picture missing or moved by a few pixels is hundreds.
    EXPECT_LE(unmatchedPixels(shown, expected), 40);
    EXPECT_LE(unmatchedPixels(expected, shown), 40);
  }
}

TEST(TranslatedTextView, DirectionFollowsTheTargetLanguage) {
  TranslatedText urdu("ترجمہ", std::nullopt, std::nullopt, 0, false, "ur");
  EXPECT_EQ(urdu.layoutDirection(), Qt::RightToLeft);
  TranslatedText german("Hallo", std::nullopt, std::nullopt, 0, false, "de");
  EXPECT_EQ(german.layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(DottedLine::dashStarts(40), (QList<int>{0, 11, 22}));
}

// A selectable text has the standard menu on a right click: Copy (while
// something is selected) and Select All; a link keeps its own long press,
// and a text that cannot be selected offers no menu.
TEST(TwitterTextView, ASelectableTextHasTheCopyAndSelectAllMenu) {
  TwitterTextOptions o;
  o.text = QStringLiteral("hello world https://t.co/x");
  o.entities = entities({}, {url("https://t.co/x", "example.com", "https://example.com")});
  o.selectable = true;
  int longPresses = 0;
  o.onUrlLongPress = [&](QWidget*, const UrlData&) { ++longPresses; };
  TwitterText view(o);
  view.resize(400, view.heightForWidth(400));
  view.show();
  QApplication::processEvents();

  auto actions = [](QMenu* menu) {
    std::vector<std::pair<QString, bool>> out;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) out.emplace_back(a->objectName(), a->isEnabled());
    return out;
  };
  std::unique_ptr<QMenu> menu(view.createContextMenu());
  ASSERT_NE(menu, nullptr);
  // Nothing selected yet: nothing to copy.
  EXPECT_EQ(actions(menu.get()),
            (std::vector<std::pair<QString, bool>>{{"copy", false}, {"selectAll", true}}));
  EXPECT_TRUE(menu->actions()[0]->text().startsWith(qel::S::current().copy()));
  EXPECT_TRUE(menu->actions()[0]->text().endsWith(
      QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText)));
  menu->actions()[1]->trigger();
  EXPECT_EQ(view.selectedText(), "hello world example.com");

  menu.reset(view.createContextMenu());
  EXPECT_EQ(actions(menu.get()),
            (std::vector<std::pair<QString, bool>>{{"copy", true}, {"selectAll", true}}));
  QApplication::clipboard()->clear();
  menu->actions()[0]->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "hello world example.com");
  menu.reset();

  // A right click on the words opens it; one on the link is the link's.
  const QPoint onWords(4, view.height() / 2);
  QContextMenuEvent words(QContextMenuEvent::Mouse, onWords, view.mapToGlobal(onWords));
  QApplication::sendEvent(&view, &words);
  auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(shown, nullptr);
  shown->close();
  QApplication::processEvents();
  EXPECT_EQ(longPresses, 0);

  // Not selectable (and no copy mode): no menu.
  o.selectable = false;
  TwitterText plain(o);
  EXPECT_EQ(plain.createContextMenu(), nullptr);
}
