/*
 * Turns a stored colour record, the font choices and the spacing choice into a finished ThemeData.
 * VelkoTheme's constructor drives it: VelkoThemeColors derives contrast colours and a brightness
 * from the record, VelkoTextTheme uses that brightness to choose the typography it builds on, and
 * buildThemeData joins the two. The work is done during construction, so a changed setting calls
 * for a new VelkoTheme.
 */
#include "qel/theme/velko_theme.h"

#include <QFontDatabase>

#include <array>

namespace qel {

// An empty family is stored as given and never reaches the catalogue. Otherwise the catalogue's
// whole style wins if it knows the family, then the fallback; with neither, the style keeps the
// family it came with.
TextStyle applyFontFamily(const QString& family, const TextStyle& style,
                          const std::optional<QString>& fallback, const FontCatalogue* catalogue) {
  TextStyle r = style;
  if (family.isEmpty()) {
    r.fontFamily = family;
    return r;
  }
  if (catalogue)
    if (auto s = catalogue->style(family, style)) return *s;
  if (fallback) r.fontFamily = *fallback;
  return r;
}

// An uninstalled family yields nothing, which sends applyFontFamily on to its fallback. Size,
// weight and the rest are kept from the base.
std::optional<TextStyle> InstalledFontCatalogue::style(const QString& family,
                                                       const TextStyle& base) const {
  if (!QFontDatabase::hasFamily(family)) return std::nullopt;
  TextStyle r = base;
  r.fontFamily = family;
  return r;
}

QStringList InstalledFontCatalogue::families() const {
  QStringList out;
  for (const QString& family : QFontDatabase::families()) {
    // Icon fonts draw no text.
    const auto systems = QFontDatabase::writingSystems(family);
    // A family that lists Symbol next to another writing system is kept. The filter applies to
    // this list only: style() still accepts a filtered family by name.
    const bool symbolsOnly =
        systems.isEmpty() || (systems.size() == 1 && systems.first() == QFontDatabase::Symbol);
    if (!QFontDatabase::isPrivateFamily(family) && !symbolsOnly) out << family;
  }
  return out;
}

VelkoThemeColors::VelkoThemeColors(const VelkoThemeData& data)
    : primary(static_cast<Argb>(data.primaryColor())),
      secondary(static_cast<Argb>(data.secondaryColor())),
      cardColor(static_cast<Argb>(data.cardColor())),
      statusBarColor(static_cast<Argb>(data.statusBarColor())),
      navBarColor(static_cast<Argb>(data.navBarColor())) {
  for (const auto c : data.backgroundColors()) backgroundColors.push_back(static_cast<Argb>(c));
  // Must come before front() and the division by the list's size, neither of which works on an
  // empty list.
  if (backgroundColors.empty()) throw EmptyBackgroundsError();

  // Each step goes halfway to the next colour, so later colours weigh more: three colours count
  // about 1/4, 1/4 and 1/2.
  averageBackgroundColor = backgroundColors.front();
  for (std::size_t i = 1; i < backgroundColors.size(); ++i)
    averageBackgroundColor = lerpColor(averageBackgroundColor, backgroundColors[i], 0.5);

  // Here all colours weigh the same, so the result can differ from the luminance of the averaged
  // colour.
  double sum = 0;
  for (const Argb c : backgroundColors) sum += luminance(c);
  backgroundLuminance_ = sum / static_cast<double>(backgroundColors.size());
  brightness = brightnessForLuminance(backgroundLuminance_);

  // The alternate card keeps a tenth of the card colour. The solid ones keep 15% and 22.5% and get
  // full alpha, since the card colour itself may be translucent.
  alternateCardColor = withOpacity(lerpColor(cardColor, averageBackgroundColor, 0.9), 0.9);
  solidCardColor1 = withAlpha(lerpColor(cardColor, averageBackgroundColor, 0.85), 255);
  solidCardColor2 = withAlpha(lerpColor(cardColor, averageBackgroundColor, 0.775), 255);

  const double b = backgroundLuminance_;
  error = bestContrastColor(b, {0xFFD21404, 0xFFF44336, 0xFFFF5252, 0xFFFF5722});
  favorite = bestContrastColor(b, {0xFFFF4081, 0xFFF50057});
  retweet = bestContrastColor(b, {0xFF8BC34A, 0xFF388E3C});
  translate = bestContrastColor(b, {0xFF40C4FF, 0xFF304FFE});

  constexpr Argb white = 0xFFFFFFFF, black = 0xFF000000;
  // Measured against the colour each one is drawn on; onError therefore has to follow the choice
  // of error above.
  onPrimary = bestContrastColor(luminance(primary), {white, black});
  onSecondary = bestContrastColor(luminance(secondary), {white, black});
  onBackground = bestContrastColor(b, {white, black});
  onError = bestContrastColor(luminance(error), {white, black});

  // A translucent bar shows the background through it, so brightness is judged on the blend: the
  // first background colour for the status bar, the last for the navigation bar. An opaque bar
  // gives a factor of 0 and stays itself; alpha 51 gives 0.8, mostly background.
  const Argb statusEffective =
      lerpColor(statusBarColor, backgroundColors.front(), 1 - opacityOf(statusBarColor));
  const Argb navEffective =
      lerpColor(navBarColor, backgroundColors.back(), 1 - alphaOf(navBarColor) / 255.0);
  auto& o = systemUiOverlayStyle;
  o.navigationBarColor = navBarColor;
  o.navigationBarDividerColor = navBarColor;
  // Icons take the opposite brightness to stand out, while the colours passed on stay unblended.
  o.navigationBarIconBrightness = opposite(estimateBrightness(navEffective));
  o.statusBarColor = statusBarColor;
  o.statusBarBrightness = estimateBrightness(statusEffective);
  o.statusBarIconBrightness = opposite(o.statusBarBrightness);
}

VelkoTextTheme::VelkoTextTheme(Brightness brightness_, double delta, QString display, QString body,
                               const FontCatalogue* catalogue)
    : brightness(brightness_),
      fontSizeDelta(delta),
      displayFont(std::move(display)),
      bodyFont(std::move(body)) {
  // What a row leaves unset is inherited from typography2014 in the merge at the end. A 0.0 counts
  // as set, so displaySmall overrides the inherited spacing.
  struct Base {
    bool display;
    double size;
    std::optional<int> weight;
    std::optional<double> spacing;
    std::optional<double> height;
  };
  const std::optional<int> light = 300;
  // Rows are matched to TextRole by position, so their order must follow the enum; the tenth row
  // is bodyLarge.
  const std::array<Base, textRoleCount> bases{{
      {true, 64, light, 1.6, {}},
      {true, 48, light, 1.3, {}},
      {true, 48, {}, 0.0, {}},
      {true, 22, light, 1.3, {}},
      {true, 18, light, 1.3, {}},
      {true, 20, light, 1.3, {}},
      {true, 20, light, 1.3, {}},
      {true, 16, light, 1.0, {}},
      {true, 16, light, {}, 1.1},
      {false, 14, {}, {}, {}},
      {false, 16, {}, {}, {}},
      {false, 12, {}, 0.4, {}},
      {true, 16, {}, 1.2, {}},
      {true, 14, {}, 1.2, {}},
      {true, 10, {}, 1.5, {}},
  }};
  TextTheme own;
  for (std::size_t i = 0; i < bases.size(); ++i) {
    TextStyle s;
    // The delta shifts every role equally: with 2, labelSmall goes from 10 to 12.
    s.fontSize = bases[i].size + fontSizeDelta;
    s.fontWeight = bases[i].weight;
    s.letterSpacing = bases[i].spacing;
    s.height = bases[i].height;
    s.fontFamilyFallback = QStringList{QString()};
    // The fallback passed here is a set optional, so when the catalogue has no answer the family
    // is still set and typography2014's family is not inherited.
    own.styles[i] =
        applyFontFamily(bases[i].display ? displayFont : bodyFont, s, QString(), catalogue);
  }
  textTheme = own.mergedOver(typography2014(brightness));
}

namespace {
std::shared_ptr<const ThemeData> buildThemeData(const VelkoThemeColors& c,
                                                const VelkoTextTheme& text, double delta,
                                                double base) {
  const QelShapeTheme shape(12);
  ColorScheme scheme;
  scheme.brightness = c.brightness;
  scheme.primary = c.primary;
  scheme.onPrimary = c.onPrimary;
  scheme.secondary = c.secondary;
  scheme.onSecondary = c.onSecondary;
  scheme.error = c.error;
  scheme.onError = c.onError;
  // Background and surface share the one averaged colour, so both on-colours are the same too.
  scheme.background = c.averageBackgroundColor;
  scheme.surface = c.averageBackgroundColor;
  scheme.onBackground = c.onBackground;
  scheme.onSurface = c.onBackground;
  // A base of 16 gives 8, 16 and 32; the compact 12 gives 6, 12 and 24.
  const QelSpacingTheme spacing{base / 2, base, base * 2};

  // Starts from the data QelTheme builds, then replaces the sections below; those not assigned
  // here keep QelTheme's values.
  auto d = std::make_shared<ThemeData>(QelTheme(scheme, shape, spacing).data);
  d->textTheme = text.textTheme;
  d->iconTheme = {20 + delta, c.onBackground, 1.0};
  d->cardTheme = {c.cardColor, 0, 0, shape.shape()};
  d->snackBarTheme = {c.alternateCardColor,
                      c.primary,
                      withOpacity(c.primary, 0.5),
                      text.textTheme[TextRole::titleSmall],
                      0,
                      shape.shape(),
                      true};
  d->inputDecorationTheme = {EdgeInsets::all(base), BorderRadius::circular(12), std::nullopt, 1};
  d->appBarTheme = {std::nullopt, 0, 0, c.averageBackgroundColor};
  return d;
}
}  // namespace

// Members are initialised in the order the class declares them, and colors, text and themeData
// each read earlier ones, so that order must hold. EmptyBackgroundsError from colors passes
// through to the caller. The catalogue is used only during construction and is not kept.
VelkoTheme::VelkoTheme(const VelkoThemeData& data_, double delta, bool compact,
                       const QString& displayFont, const QString& bodyFont,
                       const FontCatalogue* catalogue)
    : data(data_),
      fontSizeDelta(delta),
      spacingBase(compact ? 12 : 16),
      name(data_.name()),
      colors(data_),
      text(colors.brightness, delta, displayFont, bodyFont, catalogue),
      themeData(buildThemeData(colors, text, delta, spacingBase)) {}

QString VelkoTheme::toString() const { return QStringLiteral("VelkoTheme: ") + name; }

}  // namespace qel
