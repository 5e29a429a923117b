// Pure rules of the kit's controls: menu geometry, hex colours, the number
// slide, radio padding, load-more and the back-drag strip.
#include "qel/animations/number_slide.h"
#include "qel/widgets/color_hex.h"
#include "qel/widgets/kit_rules.h"
#include "qel/widgets/popup_menu_layout.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace qel;

// Checks the kit's pure rules by calling each one with fixed input and comparing the exact result;
// no widget is built and no state passes between tests. The menu cases run from the opening
// animation through width to final placement. The colour cases cover both directions, number to
// text and typed text to number, and the filters that limit what a field accepts. The rest pins
// thresholds and clamps at their boundary values, so a changed constant or comparison shows up
// here.
TEST(PopupMenuLayout, StaggerOfEntries) {
  EXPECT_DOUBLE_EQ(popup_menu::unit(1), 0.4);
  EXPECT_EQ(popup_menu::entryFade(0, 1), (Interval{0.4, 1.0}));
  EXPECT_DOUBLE_EQ(popup_menu::widthGrowth(1).end, 0.4);
  EXPECT_DOUBLE_EQ(popup_menu::heightGrowth(1).end, 0.4);

  // With four entries the expected unit is one part in 4 + 1.5, as one entry gave 1 / 2.5 = 0.4.
  // Entry i starts at (i + 1) units and lasts 1.5, so the last runs from 4 to 5.5 units and ends
  // exactly at 1.
  const double u = 1 / 5.5;
  const Interval last = popup_menu::entryFade(3, 4);
  EXPECT_DOUBLE_EQ(last.begin, 4 * u);
  EXPECT_DOUBLE_EQ(last.end, 1.0);
  EXPECT_DOUBLE_EQ(popup_menu::entryFade(0, 4).end, 2.5 * u);
  EXPECT_DOUBLE_EQ(popup_menu::heightGrowth(4).end, 4 * u);

  // The last entry starts at 4 / 5.5, about 0.73, so at 0.5 it is still clamped to 0.
  EXPECT_DOUBLE_EQ(last.transform(0.5), 0.0);
  EXPECT_DOUBLE_EQ((Interval{0.2, 0.6}.transform(0.4)), 0.5);
  // Closing stays fully shown for the first third of its time.
  EXPECT_DOUBLE_EQ(popup_menu::closingValue(0.9), 1.0);
  // The value counts down from 1 and is stretched by the remaining two thirds: (1/3) / (2/3) =
  // 0.5.
  EXPECT_DOUBLE_EQ(popup_menu::closingValue(1.0 / 3.0), 0.5);
}

// Widths round up to a multiple of 56 and stay within 112 to 280: 113 becomes 168, an exact 112
// stays, and 900 is cut to 280.
TEST(PopupMenuLayout, WidthSteps) {
  const std::pair<double, double> cases[] = {{10, 112},  {112, 112}, {113, 168},
                                             {170, 224}, {279, 280}, {900, 280}};
  for (const auto& [intrinsic, expected] : cases)
    EXPECT_EQ(popup_menu::width(intrinsic), expected) << intrinsic;
}

TEST(PopupMenuLayout, Position) {
  const QSizeF overlay(400, 800), menu(112, 100);
  struct Case {
    const char* what;
    RelativeRect anchor;
    SystemPadding padding;
    bool rtl;
    QPointF expected;
  };
  // Anchor and padding list left, top, right, bottom, the anchor as distances from the overlay's
  // edges. In the first row the right distance 10 is the smaller, so x = 400 - 10 - 112 = 278.
  // With equal distances the text direction decides: right-to-left gives 400 - 100 - 112 = 188.
  const Case cases[] = {
      // Nearer the right edge: right edges line up.
      {"right", {250, 100, 10, 650}, {0, 0, 2, 0}, false, {278, 100}},
      // A wider right inset pushes the menu left to 8 + inset.
      {"right inset", {250, 100, 10, 650}, {0, 0, 20, 0}, false, {260, 100}},
      {"left", {20, 100, 300, 650}, {}, false, {20, 100}},
      {"left edge", {2, 100, 300, 650}, {5, 0, 0, 0}, false, {13, 100}},
      {"equal ltr", {100, 100, 100, 650}, {}, false, {100, 100}},
      {"equal rtl", {100, 100, 100, 650}, {}, true, {188, 100}},
      // Near the bottom: bottom 8 plus the inset above the screen's edge.
      {"bottom", {20, 760, 300, 10}, {0, 0, 0, 24}, false, {20, 668}},
      {"top", {20, 2, 300, 760}, {0, 30, 0, 0}, false, {20, 38}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(popup_menu::position(overlay, menu, c.anchor, c.padding, c.rtl), c.expected)
        << c.what;
  // Both margins of 8 and the insets come off each axis: 400 - 16 - 1 - 3 = 380 and 800 - 16 - 2 -
  // 4 = 778.
  EXPECT_EQ(popup_menu::maxSize(overlay, {1, 2, 3, 4}), QSizeF(380, 778));
}

TEST(ColorHex, Formatting) {
  EXPECT_EQ(colorToHex(0xFF336699, true), QStringLiteral("#336699ff"));
  EXPECT_EQ(colorToHex(0xFF336699, false), QStringLiteral("#336699"));
  // Alpha moves from the front of the number to the end of the text, and every byte keeps its
  // leading zero.
  EXPECT_EQ(colorToHex(0x0A0B0C0D, true), QStringLiteral("#0b0c0d0a"));
}

TEST(ColorHex, TypedTexts) {
  struct Case {
    const char* typed;
    std::optional<Argb> picked;
  };
  // The hash decides where eight digits carry alpha: last with it, first without. So "#ff000080"
  // is half-transparent red, while "ff000080" is opaque dark blue. Three digits are doubled each,
  // six get full alpha, and five, seven or none give no colour.
  const Case cases[] = {
      {"#abc", 0xFFAABBCC},     {"#ff000080", 0x80FF0000},  {"ff000080", 0xFF000080},
      {"80ff0000", 0x80FF0000}, {"#336699", 0xFF336699},    {"336699", 0xFF336699},
      {"#12345", std::nullopt}, {"#1234567", std::nullopt}, {"", std::nullopt},
      {"#", std::nullopt},      {"#ABCDEF", 0xFFABCDEF},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parseHexColorInput(QString::fromLatin1(c.typed)), c.picked) << c.typed;
}

TEST(ColorHex, FieldFormatters) {
  const LowerCaseTextFormatter lower;
  // Lower-casing must leave the selection alone, or the cursor would jump while the user types.
  const EditingValue upper = lower.formatEditUpdate({}, {QStringLiteral("#ABC"), 2, 4});
  EXPECT_EQ(upper.text, QStringLiteral("#abc"));
  EXPECT_EQ(upper.selectionStart, 2);
  EXPECT_EQ(upper.selectionEnd, 4);

  // What survives is the longest valid start: an optional hash, then up to eight hex digits. A bad
  // first character therefore drops everything, and a hash after digits ends the text.
  const std::pair<const char*, const char*> cases[] = {{"#12345678zz", "#12345678"},
                                                       {"x#123", ""},
                                                       {"abc#1", "abc"},
                                                       {"#1234567890", "#12345678"},
                                                       {"1234567890", "12345678"}};
  for (const auto& [pasted, kept] : cases)
    EXPECT_EQ(filterHexInput({QString::fromLatin1(pasted), 11, 11}).text, QString::fromLatin1(kept))
        << pasted;
}

TEST(NumberSlide, ChangedPositionAndDirection) {
  struct Case {
    const char* oldText;
    const char* newText;
    int position;
  };
  // The position is the index of the first differing character, so "120" to "129" gives 2. Equal
  // texts give 0, which alone does not tell that something changed.
  const Case cases[] = {
      {"1.2K", "1.2K", 0}, {"19", "20", 0}, {"21", "22", 1}, {"9", "10", 0}, {"120", "129", 2}};
  for (const auto& c : cases)
    EXPECT_EQ(changedPosition(QString::fromLatin1(c.oldText), QString::fromLatin1(c.newText)),
              c.position)
        << c.oldText << " -> " << c.newText;
  // The new number comes first and the old one second; swapping them would reverse the slide.
  EXPECT_FALSE(slidesDownward(1245, 1234));  // increase: comes up from below
  EXPECT_TRUE(slidesDownward(9, 10));
  EXPECT_FALSE(slidesDownward(10, 10));
}

TEST(KitRules, RadioPadding) {
  // The expected values fit the base less half of what the icon lacks of 40: 16 - (40 - 20) / 2 =
  // 6. Icons of 40 or more keep the whole base, and 12 - 15 is held at 0.
  const std::tuple<double, double, double> cases[] = {
      {16, 20, 6}, {12, 20, 2}, {16, 40, 16}, {16, 60, 16}, {12, 10, 0}};
  for (const auto& [base, icon, expected] : cases)
    EXPECT_EQ(radioLeadingPadding(base, icon), expected) << base << " " << icon;
}

TEST(KitRules, LoadMoreAndBackDrag) {
  EXPECT_TRUE(shouldLoadMore(0, 800));
  // Half of the second argument is the limit and still counts: 400 of 800 loads, 401 does not.
  EXPECT_TRUE(shouldLoadMore(400, 800));
  EXPECT_FALSE(shouldLoadMore(401, 800));
  // The strip is never narrower than 48, even with no inset; a larger inset replaces that minimum
  // rather than adding to it.
  EXPECT_EQ(backDragStripWidth(0), 48);
  EXPECT_EQ(backDragStripWidth(60), 60);
  EXPECT_EQ(pageRouteTypeFor(QStringLiteral("fade")), PageRouteType::fade);
  EXPECT_EQ(pageRouteTypeFor(QStringLiteral("slide")), PageRouteType::slide);
  EXPECT_EQ(pageRouteTypeFor(std::nullopt), PageRouteType::slide);
}
