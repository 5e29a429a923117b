// The theme record: its stored JSON form, text form, equality and the record
// made from the system palette.
#include "qel/theme/velko_theme_data.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {
// Colours are kept as 64-bit integers, so opaque white is stored as 4294967295 and not as -1.
// 4280381166 is 0xFF216EEE written in decimal, with alpha in the top byte.
VelkoThemeData freshSky() {
  return {QStringLiteral("Fresh Sky"),
          {4294967295},
          4280381166,
          4283141117,
          0x14618DE3,
          0x00FFFFFF,
          0x00FFFFFF};
}
}  // namespace

TEST(VelkoThemeData, JsonListsKeysInFieldOrderAndReadsBack) {
  const auto d = freshSky();
  // The comparison is byte for byte, so key order, the lack of spaces and decimal numbers all
  // belong to the stored form. The card colour 0x14618DE3 has to come out as 341937635.
  const QByteArray json = d.toJson();
  EXPECT_EQ(json, QByteArray("{\"name\":\"Fresh Sky\",\"backgroundColors\":[4294967295],"
                             "\"primaryColor\":4280381166,\"secondaryColor\":4283141117,"
                             "\"cardColor\":341937635,\"statusBarColor\":16777215,"
                             "\"navBarColor\":16777215}"));
  EXPECT_EQ(VelkoThemeData::fromJson(json.toStdString()), d);

  // The name holds a quote, a backslash and a newline, each of which JSON must escape. Reading
  // back an equal record shows that escaping and unescaping undo each other.
  const VelkoThemeData quoted(QStringLiteral("A \"quoted\"\\name\n"), {1, 2}, 3, 4, 5, 6, 7);
  EXPECT_EQ(VelkoThemeData::fromJson(quoted.toJson().toStdString()), quoted);
}

// Each object below has one defect: a missing navBarColor, a value of the wrong type, or a number
// written as a fraction. Even 1.0 is refused, so a whole value is not enough; it must be written
// as an integer. The last two inputs are a non-object and text that does not parse.
TEST(VelkoThemeData, FromJsonRejectsMissingOrMistypedValues) {
  const char* bad[] = {
      R"({"name":"x","backgroundColors":[1],"primaryColor":1,"secondaryColor":1,"cardColor":1,"statusBarColor":1})",
      R"({"name":1,"backgroundColors":[1],"primaryColor":1,"secondaryColor":1,"cardColor":1,"statusBarColor":1,"navBarColor":1})",
      R"({"name":"x","backgroundColors":1,"primaryColor":1,"secondaryColor":1,"cardColor":1,"statusBarColor":1,"navBarColor":1})",
      R"({"name":"x","backgroundColors":[1,"2"],"primaryColor":1,"secondaryColor":1,"cardColor":1,"statusBarColor":1,"navBarColor":1})",
      R"({"name":"x","backgroundColors":[1],"primaryColor":1.5,"secondaryColor":1,"cardColor":1,"statusBarColor":1,"navBarColor":1})",
      R"({"name":"x","backgroundColors":[1.0],"primaryColor":1,"secondaryColor":1,"cardColor":1,"statusBarColor":1,"navBarColor":1})",
      R"({"name":"x","backgroundColors":[1],"primaryColor":null,"secondaryColor":1,"cardColor":1,"statusBarColor":1,"navBarColor":1})",
      R"([1,2])",
      R"(not json)",
  };
  for (const char* text : bad) {
    EXPECT_THROW(VelkoThemeData::fromJson(text), ThemeRecordTypeError) << text;
    // The same input that makes fromJson throw gives a false result here, so a caller reading
    // stored text needs no handler for these cases.
    EXPECT_FALSE(VelkoThemeData::readStored(text)) << text;
  }
}

// readStored is stricter than fromJson: an empty background list parses but is refused as a stored
// theme. The unknown "extra" key does not stop the parse.
TEST(VelkoThemeData, EmptyBackgroundsReadButAreNotAStoredTheme) {
  const char* text =
      R"({"name":"x","backgroundColors":[],"primaryColor":1,"secondaryColor":1,"cardColor":1,"statusBarColor":1,"navBarColor":1,"extra":true})";
  EXPECT_TRUE(VelkoThemeData::fromJson(text).backgroundColors().empty());
  EXPECT_FALSE(VelkoThemeData::readStored(text));
  EXPECT_TRUE(VelkoThemeData::readStored(freshSky().toJson().toStdString()));
}

TEST(VelkoThemeData, EqualityHashAndText) {
  const VelkoThemeData a(QStringLiteral("n"), {1, 2}, 3, 4, 5, 6, 7);
  const VelkoThemeData b(QStringLiteral("n"), {1, 2}, 3, 4, 5, 6, 7);
  // The same two backgrounds in reverse order make a different record. Unequal hashes are not
  // asserted, since a collision between different records is allowed.
  const VelkoThemeData swapped(QStringLiteral("n"), {2, 1}, 3, 4, 5, 6, 7);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_NE(a, swapped);
  EXPECT_EQ(a.toString(), QStringLiteral("VelkoThemeData(name: n, backgroundColors: [1, 2], "
                                         "primaryColor: 3, secondaryColor: 4, cardColor: 5, "
                                         "statusBarColor: 6, navBarColor: 7)"));
}

namespace {
// Every role gets a different colour, so a value in the finished record shows which role it was
// taken from.
class FakePalette : public CorePalette {
 public:
  std::optional<Argb> tertiary = 0xFF00AA00;
  DynamicColorScheme scheme(Brightness b) const override {
    return {b == Brightness::dark ? 0xFF101010u : 0xFFF0F0F0u, 0xFF0000AA, 0xFFAA0000, tertiary};
  }
  // Tone 30 is told apart from all other tones, which is enough to see which one the dark card
  // uses.
  Argb neutralTone(int tone) const override { return tone == 30 ? 0xFF303030 : 0xFFC8C8C8; }
};
}  // namespace

TEST(VelkoThemeData, FromCorePalette) {
  FakePalette palette;
  const auto dark = VelkoThemeData::fromCorePalette(palette, Brightness::dark,
                                                    QStringLiteral("Material You · dark"));
  EXPECT_EQ(dark.backgroundColors(), std::vector<std::int64_t>{0xFF101010});
  // The neutral tone at 30% opacity: 0.3 * 255 = 76.5, rounded to 77, which is 0x4D.
  EXPECT_EQ(dark.cardColor(), 0x4D303030);
  EXPECT_EQ(dark.secondaryColor(), 0xFF00AA00);
  // Both bars take the background's RGB with zero alpha.
  EXPECT_EQ(dark.statusBarColor(), 0x00101010);
  EXPECT_EQ(dark.navBarColor(), 0x00101010);

  // With no tertiary colour the record's secondary falls back to the scheme's own secondary,
  // 0xFFAA0000.
  palette.tertiary.reset();
  const auto light = VelkoThemeData::fromCorePalette(palette, Brightness::light,
                                                     QStringLiteral("Material You · light"));
  EXPECT_EQ(light.cardColor(), 0x4DC8C8C8);
  EXPECT_EQ(light.secondaryColor(), 0xFFAA0000);
  EXPECT_EQ(light.name(), QStringLiteral("Material You · light"));
}
