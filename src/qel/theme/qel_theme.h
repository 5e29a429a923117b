/*
 * Describes a finished theme as plain records: a ColorScheme and the kit extensions go into
 * QelTheme, whose constructor leaves a filled ThemeData in its data member. Several records are
 * filled by position, so the order of their fields is part of the contract. Optional fields can
 * say that a value is absent, while plain colours start at 0, which is fully transparent. Elevated
 * button colours are resolved later, when a control passes its ControlStates.
 */
#pragma once

#include "qel/theme/color_math.h"
#include "qel/theme/qel_theme_extensions.h"
#include "qel/theme/text_style.h"

#include <optional>

namespace qel {

// The colour roles the kit and the app read.
struct ColorScheme {
  Brightness brightness = Brightness::light;
  Argb primary = 0, onPrimary = 0;
  Argb secondary = 0, onSecondary = 0;
  std::optional<Argb> tertiary;
  Argb error = 0, onError = 0;
  Argb background = 0, onBackground = 0;
  Argb surface = 0, onSurface = 0;
  std::optional<Argb> surfaceVariant, onSurfaceVariant;

  // Only absence triggers the fallback: a variant explicitly set to 0 is returned as 0, not
  // replaced by surface.
  [[nodiscard]] Argb surfaceVariantOrSurface() const { return surfaceVariant.value_or(surface); }
  [[nodiscard]] Argb onSurfaceVariantOrOnSurface() const {
    return onSurfaceVariant.value_or(onSurface);
  }
};

struct IconThemeData {
  std::optional<double> size;
  std::optional<Argb> color;
  std::optional<double> opacity;
};

struct CardThemeData {
  std::optional<Argb> color;
  // QelTheme sets elevation and margin by position; swapping these two doubles would still
  // compile.
  double elevation = 0;
  double margin = 0;
  std::optional<RoundedShape> shape;
};

struct SnackBarThemeData {
  std::optional<Argb> backgroundColor;
  std::optional<Argb> actionTextColor;
  std::optional<Argb> disabledActionTextColor;
  std::optional<TextStyle> contentTextStyle;
  double elevation = 0;
  std::optional<RoundedShape> shape;
  bool floating = true;
};

// Here shape comes before elevation, the reverse of the card and snack bar records, so a
// positional list cannot be carried over from them.
struct PopupMenuThemeData {
  std::optional<Argb> color;
  std::optional<RoundedShape> shape;
  std::optional<double> elevation;
  std::optional<Argb> textColor;
  bool enableFeedback = true;
};

struct InputDecorationThemeData {
  EdgeInsets contentPadding;
  BorderRadius borderRadius;
  // Absent: the toolkit's default side.
  std::optional<Argb> borderColor;
  double borderWidth = 1;
};

struct SliderThemeData {
  Argb activeTrackColor = 0, thumbColor = 0, valueIndicatorColor = 0;
  // QelTheme derives this from titleMedium, recoloured to onPrimary; absent when the text theme
  // lacks that role.
  std::optional<TextStyle> valueIndicatorTextStyle;
};

struct TooltipThemeData {
  EdgeInsets padding;
  bool preferBelow = false;
  Argb color = 0;
  BorderRadius borderRadius;
  std::optional<TextStyle> textStyle;
};

struct AppBarThemeData {
  // Foreground comes first and background last. Both have the same type, so a positional list with
  // them exchanged compiles and inverts the bar.
  std::optional<Argb> foregroundColor;
  double elevation = 0;
  double scrolledUnderElevation = 0;
  std::optional<Argb> backgroundColor;
};

// The states a button resolves its colours in.
struct ControlStates {
  // The flags are independent and several may be set at once; whoever reads them decides which one
  // wins.
  bool disabled = false, hovered = false, focused = false, pressed = false, selected = false;
};

struct ButtonStyleData {
  EdgeInsets padding;
  double minWidth = 0, minHeight = 0;
  BorderRadius borderRadius;
  std::optional<Argb> sideColor;  // outlined buttons only
};

// The elevated button's colours by state.
struct ElevatedButtonColors {
  // onBackground serves only the disabled foreground; the enabled colours and the overlay come
  // from the other two.
  Argb primary = 0, onPrimary = 0, onBackground = 0;

  [[nodiscard]] Argb background(const ControlStates& s) const;
  [[nodiscard]] Argb foreground(const ControlStates& s) const;
  // Hover wins over focus and press.
  [[nodiscard]] std::optional<Argb> overlay(const ControlStates& s) const;
};

// The finished toolkit theme that every kit control reads.
struct ThemeData {
  ColorScheme colorScheme;
  TextTheme textTheme;
  bool useMaterial3 = true;
  bool shrinkWrapTapTargets = true;
  Argb splashColor = 0, highlightColor = 0;
  IconThemeData iconTheme;
  Argb dividerColor = 0;
  CardThemeData cardTheme;
  std::optional<RoundedShape> dialogShape;
  SnackBarThemeData snackBarTheme;
  Argb radioSelectedFill = 0;
  Argb switchSelectedThumb = 0, switchSelectedTrack = 0;
  PopupMenuThemeData popupMenuTheme;
  InputDecorationThemeData inputDecorationTheme;
  SliderThemeData sliderTheme;
  TooltipThemeData tooltipTheme;
  // A single number, taken from the shape theme's radius and not from its per-corner values.
  double scrollbarRadius = 0;
  AppBarThemeData appBarTheme;
  std::optional<ButtonStyleData> textButtonStyle;
  ButtonStyleData outlinedButtonStyle;
  ElevatedButtonColors elevatedButtonColors;

  // The kit's extensions; a theme made by QelTheme always has all four.
  QelSpacingTheme spacing{8, 16, 32};
  // QelShapeTheme has no default constructor, so a value is required here. QelTheme overwrites it
  // along with the other extensions.
  QelShapeTheme shape{12};
  QelAnimationTheme animation;
  // Its builders are empty in a ThemeData made by hand, and calling an empty std::function throws;
  // QelTheme assigns the standard set.
  QelIconDataTheme iconData;
};

// Builds the kit's toolkit theme from a colour scheme and the kit extensions.
class QelTheme {
 public:
  // Everything is copied into data, so the arguments need not outlive the call.
  QelTheme(const ColorScheme& scheme, const QelShapeTheme& shape, const QelSpacingTheme& spacing,
           const QelAnimationTheme& animation = {});

  // Later changes are not propagated: a new colorScheme.primary leaves the slider, switch and
  // button colours as they were built.
  ThemeData data;
};

}  // namespace qel
