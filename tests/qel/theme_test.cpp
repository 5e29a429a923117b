// Theme derivation: colour arithmetic, the derived colours of worked
// records, text styles and the kit theme's values.
#include "qel/l10n/message_layer.h"
#include "qel/theme/velko_theme.h"
#include "qt_printers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace qel;

namespace {

// The one bars argument fills both the status bar and the navigation bar, so a test that needs
// them to differ must build its record directly.
VelkoThemeData record(std::vector<std::int64_t> bg, std::int64_t primary = 0xFF216EEE,
                      std::int64_t secondary = 0xFF4B8BFD, std::int64_t card = 0x14618DE3,
                      std::int64_t bars = 0x00FFFFFF) {
  return {QStringLiteral("t"), std::move(bg), primary, secondary, card, bars, bars};
}

constexpr Argb white = 0xFFFFFFFF, black = 0xFF000000;

}  // namespace

TEST(ColorMath, InterpolationTruncatesAndOpacityRounds) {
  // Halfway between 0 and 255 is 127.5, and the fraction is dropped to give 0x7F.
  EXPECT_EQ(lerpColor(black, white, 0.5), 0xFF7F7F7Fu);
  // 0.9 * 255 = 229.5 becomes 230, or 0xE6. Truncating here as interpolation does would give 0xE5.
  EXPECT_EQ(withOpacity(white, 0.9), 0xE6FFFFFFu);
  EXPECT_EQ(withOpacity(white, 0.3), 0x4DFFFFFFu);                 // 76.5 rounds away from zero
  EXPECT_EQ(lerpColor(0x00000000, 0xFF0A0A0A, 2.0), 0xFF141414u);  // clamped alpha
}

TEST(ColorMath, BestContrastKeepsEarlierOnTies) {
  // Both candidates equal: the first stays.
  EXPECT_EQ(bestContrastColor(0.5, {0xFF112233, 0xFF112233}), 0xFF112233u);
  // The first argument is the luminance of the surface, not its colour. White, with luminance 1,
  // gets black although white is listed first.
  EXPECT_EQ(bestContrastColor(luminance(white), {white, black}), black);
  EXPECT_EQ(bestContrastColor(luminance(black), {white, black}), white);
}

// Cases are filled by position, and neighbouring fields share a type, so reordering these fields
// would silently move expected values to other checks.
struct DerivationCase {
  const char* name;
  VelkoThemeData data;
  Brightness brightness;
  Argb average, alternate, error, favorite, retweet, translate;
  Argb onPrimary, onBackground;
  Brightness statusIcons, navIcons;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DerivationCase& c, std::ostream* os) { *os << c.name; }

// Instantiated cases run under the suite name WorkedRecords/ThemeDerivation, which keeps them
// apart from the plain ThemeDerivation tests below.
class ThemeDerivation : public ::testing::TestWithParam<DerivationCase> {};

TEST_P(ThemeDerivation, DerivesTheWorkedColours) {
  const auto& c = GetParam();
  const VelkoThemeColors colors(c.data);
  EXPECT_EQ(colors.brightness, c.brightness);
  EXPECT_EQ(colors.averageBackgroundColor, c.average);
  EXPECT_EQ(colors.alternateCardColor, c.alternate);
  EXPECT_EQ(colors.error, c.error);
  EXPECT_EQ(colors.favorite, c.favorite);
  EXPECT_EQ(colors.retweet, c.retweet);
  EXPECT_EQ(colors.translate, c.translate);
  EXPECT_EQ(colors.onPrimary, c.onPrimary);
  EXPECT_EQ(colors.onBackground, c.onBackground);
  EXPECT_EQ(colors.systemUiOverlayStyle.statusBarIconBrightness, c.statusIcons);
  EXPECT_EQ(colors.systemUiOverlayStyle.navigationBarIconBrightness, c.navIcons);
}

// The alternate card agrees with a truncated step of one tenth from the background to the card's
// RGB, then 90% opacity. For FreshSky red, 255 - (255 - 97) * 0.1 = 239.2 gives 0xEF. The lambda
// turns each name into part of the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    WorkedRecords, ThemeDerivation,
    ::testing::Values(
        DerivationCase{"FreshSky", record({0xFFFFFFFF}), Brightness::light, 0xFFFFFFFF, 0xE6EFF3FC,
                       0xFFD21404, 0xFFF50057, 0xFF388E3C, 0xFF304FFE, white, black,
                       Brightness::dark, Brightness::dark},
        DerivationCase{"DarkOcean",
                       record({0xFF2E3440}, 0xFF5E81AC, 0xFF88C0D0, 0x385E81AC, 0x002E3440),
                       Brightness::dark, 0xFF2E3440, 0xE6323B4A, 0xFFFF5722, 0xFFFF4081, 0xFF8BC34A,
                       0xFF40C4FF, black, white, Brightness::light, Brightness::light}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThemeDerivation, FreshSkyCardsAndOnColours) {
  const VelkoThemeColors c(record({0xFFFFFFFF}));
  EXPECT_EQ(c.solidCardColor1, 0xFFE7EDFAu);
  EXPECT_EQ(c.solidCardColor2, 0xFFDBE5F8u);
  // Text on secondary is black while text on primary is white for the same record, because each is
  // picked by contrast with its own colour.
  EXPECT_EQ(c.onSecondary, black);
  EXPECT_EQ(c.onError, white);
  EXPECT_EQ(c.systemUiOverlayStyle.statusBarColor, 0x00FFFFFFu);
  EXPECT_EQ(c.systemUiOverlayStyle.navigationBarDividerColor, 0x00FFFFFFu);
  EXPECT_EQ(c.systemUiOverlayStyle.statusBarBrightness, Brightness::light);
}

// The average colour is folded pairwise: black with black stays black, then halfway to white gives
// 0x7F, where an equal-weight mean would give 0x55. Luminance is a plain mean, 1/3 for the same
// list. Both cases share one average colour but differ in brightness, so brightness cannot be
// derived from that colour. A mean of exactly 0.5 counts as light.
TEST(ThemeDerivation, SeveralBackgroundsWeighLaterOnesMore) {
  struct Case {
    std::vector<std::int64_t> bg;
    Argb average;
    double meanLuminance;
    Brightness brightness;
    Argb onBackground;
  };
  const Case cases[] = {
      {{0xFF000000, 0xFF000000, 0xFFFFFFFF}, 0xFF7F7F7F, 1.0 / 3, Brightness::dark, black},
      {{0xFF000000, 0xFFFFFFFF}, 0xFF7F7F7F, 0.5, Brightness::light, black},
  };
  for (const auto& c : cases) {
    const VelkoThemeColors colors(record(c.bg));
    EXPECT_EQ(colors.averageBackgroundColor, c.average);
    EXPECT_NEAR(colors.backgroundLuminance(), c.meanLuminance, 1e-12);
    EXPECT_EQ(colors.brightness, c.brightness);
    EXPECT_EQ(colors.onBackground, c.onBackground);
  }
}

// Neither constructor can work without a background. The whole theme reports the same typed error
// and exact message as the colours alone.
TEST(ThemeDerivation, EmptyBackgroundsFailWithATypedError) {
  using ::testing::StrEq;
  using ::testing::ThrowsMessage;
  EXPECT_THAT([] { VelkoThemeColors(record({})); },
              ThrowsMessage<EmptyBackgroundsError>(StrEq("No element")));
  EXPECT_THAT([] { VelkoTheme(record({}), 0, false, {}, {}); },
              ThrowsMessage<EmptyBackgroundsError>(StrEq("No element")));
}

TEST(ThemeDerivation, BarIconsFollowTheEffectiveBarColour) {
  // An opaque black status bar over a white page: light icons on it, while a
  // transparent navigation bar shows the white page and keeps dark icons.
  const VelkoThemeData d(QStringLiteral("t"), {0xFFFFFFFF}, 0xFF216EEE, 0xFF4B8BFD, 0x14618DE3,
                         0xFF000000, 0x00000000);
  const VelkoThemeColors c(d);
  // Bar brightness describes the bar itself and icon brightness what is drawn on it, so the two
  // are opposites here.
  EXPECT_EQ(c.systemUiOverlayStyle.statusBarBrightness, Brightness::dark);
  EXPECT_EQ(c.systemUiOverlayStyle.statusBarIconBrightness, Brightness::light);
  EXPECT_EQ(c.systemUiOverlayStyle.navigationBarIconBrightness, Brightness::dark);
}

TEST(VelkoTextTheme, SizesFollowTheDeltaAndColoursTheBrightness) {
  const VelkoTheme t(record({0xFFFFFFFF}), 2, false, {}, {});
  const auto& tt = t.text.textTheme;
  // With a delta of 2, the expected 66 and 14 stand for 64 and 12 at delta zero. The icon size
  // moves as well, while letter spacing and line height are not font sizes and are checked as
  // fixed values.
  EXPECT_EQ(tt[TextRole::displayLarge]->fontSize, 66);
  EXPECT_EQ(tt[TextRole::bodySmall]->fontSize, 14);
  EXPECT_EQ(tt[TextRole::bodySmall]->letterSpacing, 0.4);
  EXPECT_EQ(tt[TextRole::titleSmall]->height, 1.1);
  EXPECT_EQ(tt[TextRole::titleSmall]->fontWeight, 300);
  EXPECT_EQ(t.themeData->iconTheme.size, 22);
  // Light backgrounds: the dark text of the typography.
  EXPECT_EQ(tt[TextRole::bodyMedium]->color, 0xDD000000u);
  const VelkoTheme dark(record({0xFF000000}), 0, false, {}, {});
  EXPECT_EQ(dark.text.textTheme[TextRole::bodyMedium]->color, 0xFFFFFFFFu);
}

namespace {
// An empty result means the family is unknown. For a known one, the base style is copied and its
// family replaced, so size, weight and spacing survive. The returned name differs from the
// requested one, which lets a test tell a resolved family from one passed straight through.
class OneFamilyCatalogue : public FontCatalogue {
 public:
  std::optional<TextStyle> style(const QString& family, const TextStyle& base) const override {
    if (family != QStringLiteral("Lato")) return std::nullopt;
    TextStyle s = base;
    s.fontFamily = QStringLiteral("Lato_regular");
    return s;
  }
};
}  // namespace

TEST(VelkoTextTheme, FontFamilies) {
  const OneFamilyCatalogue catalogue;
  struct Case {
    QString display;
    QString expected;
  };
  const Case cases[] = {{QString(), QString()},
                        {QStringLiteral("Unknown Family"), QString()},
                        {QStringLiteral("Lato"), QStringLiteral("Lato_regular")}};
  for (const auto& c : cases) {
    // The display family is set and the body family left empty. An unknown display family must end
    // as an empty name, not as the text that was asked for.
    const VelkoTheme t(record({0xFFFFFFFF}), 0, false, c.display, QString(), &catalogue);
    EXPECT_EQ(t.text.textTheme[TextRole::displayLarge]->fontFamily, c.expected)
        << c.display.toStdString();
    // The display choice must not leak into body styles.
    EXPECT_EQ(t.text.textTheme[TextRole::bodyLarge]->fontFamily, QString());
  }
  // Without a fallback an unknown family leaves the style as it was.
  TextStyle s;
  s.fontFamily = QStringLiteral("Kept");
  EXPECT_EQ(applyFontFamily(QStringLiteral("Unknown"), s).fontFamily, QStringLiteral("Kept"));
}

// A connected script is drawn neither letter-spaced nor in a face lighter
// than regular (a light face without joining forms pulls letters apart as
// spacing does); other text keeps the style's spacing and weight.
TEST(TextStyleFont, AJoiningScriptKeepsItsLettersTogether) {
  // Light and spaced on purpose, so that both adjustments have something to change.
  TextStyle light;
  light.fontWeight = 300;
  light.letterSpacing = 0.5;
  const struct {
    const char* text;
    bool joining;
  } cases[] = {
      {"Dark Night Violet", false}, {"\u0628\u0646\u0641\u0633\u062c\u064a", true}, {"", false}};
  // The empty text in the last case takes its answer from the default locale, as the next test
  // shows. It expects no joining, so this test relies on that locale not being one with a joining
  // script.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QFont f = light.toFont(QFont(), QString::fromUtf8(c.text));
    if (c.joining) {
      EXPECT_EQ(f.letterSpacing(), 0);
      EXPECT_GE(f.weight(), QFont::Normal);
    } else {
      EXPECT_EQ(f.letterSpacing(), 0.5);
      EXPECT_EQ(f.weight(), QFont::Light);
    }
  }
}

// A font made before its text is known (a dialog's message, a label filled
// later) follows the interface's language: an Arabic interface draws no
// text letter-spaced or light, whichever widget made the font.
TEST(TextStyleFont, AnUnknownTextFollowsTheInterfaceLanguage) {
  TextStyle spaced;
  spaced.fontWeight = 300;
  spaced.letterSpacing = 1.3;
  QFont inherited;
  // The inherited font brings spacing of its own. A joining result of zero therefore has to
  // override this value as well as the style's 1.3.
  inherited.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  // The default locale is shared by the whole process, so it is saved here and put back at the
  // end; otherwise later tests with empty text would follow the last locale set.
  const QString before = intl::defaultLocale();
  const struct {
    const char* locale;
    const char* text;
    bool joining;
  } cases[] = {
      {"ar", "", true},
      {"ar_EG", "", true},
      {"en_US", "", false},
      {"de", "", false},
      {"ja", "", false},
      // A known text decides for itself.
      {"ar", "Plovix", false},
      {"en_US", "\u062a\u0645 \u0625\u0631\u0633\u0627\u0644", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " / " + c.text);
    intl::setDefaultLocale(QString::fromUtf8(c.locale));
    const QFont f = spaced.toFont(inherited, QString::fromUtf8(c.text));
    // Comparing with the flag checks both directions: joining text must have zero spacing, and
    // other text must not. The weight check below works the same way.
    EXPECT_EQ(f.letterSpacing() == 0, c.joining);
    EXPECT_EQ(f.weight() >= QFont::Normal, c.joining);
  }
  intl::setDefaultLocale(before);
}

TEST(VelkoTheme, SpacingFollowsCompactMode) {
  const VelkoTheme compact(record({0xFFFFFFFF}), 0, true, {}, {});
  const VelkoTheme roomy(record({0xFFFFFFFF}), 0, false, {}, {});
  // The values are the small, normal and large steps. Compact mode uses three quarters of each
  // roomy one, and the input padding below takes the normal step.
  EXPECT_EQ(compact.themeData->spacing, (QelSpacingTheme{6, 12, 24}));
  EXPECT_EQ(roomy.themeData->spacing, (QelSpacingTheme{8, 16, 32}));
  EXPECT_EQ(roomy.themeData->inputDecorationTheme.contentPadding, EdgeInsets::all(16));
  EXPECT_EQ(roomy.toString(), QStringLiteral("VelkoTheme: t"));
}

TEST(VelkoTheme, ReplacesComponentThemes) {
  const VelkoTheme t(record({0xFFFFFFFF}), 0, false, {}, {});
  const ThemeData& d = *t.themeData;
  EXPECT_EQ(d.cardTheme.color, 0x14618DE3u);
  // The snack bar uses the derived alternate card colour, the same 0xE6EFF3FC as in the FreshSky
  // case, not the record's nearly transparent card colour.
  EXPECT_EQ(d.snackBarTheme.backgroundColor, 0xE6EFF3FCu);
  // The primary colour at half opacity: 127.5 rounds up to 128, or 0x80.
  EXPECT_EQ(d.snackBarTheme.disabledActionTextColor, 0x80216EEEu);
  // An unset optional differs from any colour, so the test asks for absence and not for a default
  // value.
  EXPECT_FALSE(d.appBarTheme.foregroundColor.has_value());
  EXPECT_EQ(d.appBarTheme.backgroundColor, 0xFFFFFFFFu);
  EXPECT_FALSE(d.inputDecorationTheme.borderColor.has_value());
  EXPECT_EQ(d.colorScheme.surface, 0xFFFFFFFFu);
  EXPECT_EQ(d.colorScheme.onSurface, black);
}

TEST(QelTheme, ExtensionInsetsAndInterpolation) {
  const QelSpacingTheme s{8, 16, 32};
  EXPECT_EQ(s.edgeInsets(), EdgeInsets::all(16));
  EXPECT_EQ(s.smallEdgeInsets(), EdgeInsets::all(8));
  // Called with no arguments, it puts the normal step on the first and third sides and leaves the
  // other two at zero.
  EXPECT_EQ(s.symmetric(), (EdgeInsets{16, 0, 16, 0}));
  EXPECT_EQ(s.only(false, false, false, true), (EdgeInsets{0, 0, 0, 16}));

  const QelSpacingTheme a{6, 12, 24}, b{8, 16, 32};
  // Each step is interpolated separately: 6 and 8 give 7, 12 and 16 give 14, 24 and 32 give 28.
  // With no other theme to move towards, the theme itself comes back unchanged.
  EXPECT_EQ(a.lerp(&b, 0.5), (QelSpacingTheme{7, 14, 28}));
  EXPECT_EQ(a.lerp(nullptr, 0.5), a);

  const QelShapeTheme shape(12);
  EXPECT_EQ(shape.borderRadius(), BorderRadius::circular(12));
  EXPECT_EQ(shape.shape().borderRadius, BorderRadius::circular(12));
  EXPECT_EQ(shape.lerp(nullptr, 0.3), shape);
  const QelShapeTheme bigger(20);
  EXPECT_EQ(shape.lerp(&bigger, 0.5).radius(), 16);

  const QelAnimationTheme anim;
  EXPECT_EQ(anim.shortMs(), 250);
  EXPECT_EQ(anim.longMs(), 500);
  EXPECT_EQ(anim.lerp(nullptr, 0.5), anim);
  QelAnimationTheme slow;
  slow.short_ = std::chrono::milliseconds(350);
  // Halfway between 250 ms and 350 ms is 300 ms, written here in microseconds.
  EXPECT_EQ(anim.lerp(&slow, 0.5).short_, std::chrono::microseconds(300000));

  const QelIconDataTheme icons = QelIconDataTheme::standard();
  const QelIconDataTheme other = QelIconDataTheme::standard();
  // Icon sets are not blended. Addresses are compared because lerp returns a reference to one of
  // the two objects: the other one when given, even at 0, and itself when given null. The result
  // must not outlive the object it refers to.
  EXPECT_EQ(&icons.lerp(&other, 0), &other);
  EXPECT_EQ(&icons.lerp(nullptr, 1), &icons);
}

TEST(QelTheme, SchemeDrivenValues) {
  ColorScheme light;
  light.brightness = Brightness::light;
  light.primary = 0xFF216EEE;
  light.onPrimary = white;
  light.secondary = 0xFF4B8BFD;
  light.background = light.surface = white;
  light.onBackground = light.onSurface = black;
  const ThemeData d = QelTheme(light, QelShapeTheme(12), {8, 16, 32}).data;
  // The secondary colour at 10% opacity: 25.5 rounds to 26, or 0x1A. The divider is the black
  // content colour at 20%, which is 51, or 0x33.
  EXPECT_EQ(d.splashColor, 0x1A4B8BFDu);
  EXPECT_EQ(d.dividerColor, 0x33000000u);
  EXPECT_EQ(d.switchSelectedTrack, 0x80216EEEu);
  EXPECT_EQ(d.tooltipTheme.padding, (EdgeInsets{16, 8, 16, 8}));
  EXPECT_EQ(d.textTheme[TextRole::bodyMedium]->color, 0xDD000000u);
  EXPECT_EQ(d.popupMenuTheme.elevation, 0);

  // Just the brightness changes, and onBackground stays black. Body text still turns white, so its
  // colour follows the brightness and not the scheme's content colours.
  ColorScheme dark = light;
  dark.brightness = Brightness::dark;
  EXPECT_EQ(
      QelTheme(dark, QelShapeTheme(12), {8, 16, 32}).data.textTheme[TextRole::bodyMedium]->color,
      white);

  const ElevatedButtonColors& e = d.elevatedButtonColors;
  // Disabled buttons fade the primary colour to 12% (31, or 0x1F) and the black content colour to
  // 38% (97, or 0x61).
  EXPECT_EQ(e.background({.disabled = true}), 0x1F216EEEu);
  EXPECT_EQ(e.foreground({.disabled = true}), 0x61000000u);
  // Hover is tested before press: with both set, the 8% hover overlay (0x14) wins over the 24%
  // press overlay (0x3D). With no state set there is no overlay at all, not a transparent one.
  EXPECT_EQ(e.overlay({.hovered = true, .pressed = true}), 0x14FFFFFFu);
  EXPECT_EQ(e.overlay({.pressed = true}), 0x3DFFFFFFu);
  EXPECT_FALSE(e.overlay({}).has_value());
}
