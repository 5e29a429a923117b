/*
 * Derives one ThemeData from a colour scheme and the shape, spacing and animation values, and
 * resolves the elevated button's colours by state. The constructor fills the data from top to
 * bottom, and some later entries are copies of earlier ones with a colour changed. Most tints are
 * a scheme colour with its alpha replaced.
 */
#include "qel/theme/qel_theme.h"

namespace qel {

Argb ElevatedButtonColors::background(const ControlStates& s) const {
  // withOpacity replaces the alpha instead of scaling it: 255 * 0.12 = 30.6 gives 31, whatever
  // alpha primary had.
  return s.disabled ? withOpacity(primary, 0.12) : primary;
}

Argb ElevatedButtonColors::foreground(const ControlStates& s) const {
  return s.disabled ? withOpacity(onBackground, 0.38) : onPrimary;
}

std::optional<Argb> ElevatedButtonColors::overlay(const ControlStates& s) const {
  // A button both hovered and pressed gets the weaker 0.08 layer, because this test returns first.
  if (s.hovered) return withOpacity(onPrimary, 0.08);
  if (s.focused || s.pressed) return withOpacity(onPrimary, 0.24);
  return std::nullopt;
}

QelTheme::QelTheme(const ColorScheme& s, const QelShapeTheme& shape, const QelSpacingTheme& spacing,
                   const QelAnimationTheme& animation) {
  const double base = spacing.base;
  const double small = spacing.small;
  const BorderRadius& r = shape.borderRadius();
  const RoundedShape& sh = shape.shape();
  // Resolved once here, so cards, snack bars and popup menus get a colour even from a scheme
  // without the variant roles.
  const Argb surfaceVariant = s.surfaceVariantOrSurface();
  const Argb onSurfaceVariant = s.onSurfaceVariantOrOnSurface();

  ThemeData& d = data;
  d.colorScheme = s;
  // Must be set before the slider and tooltip styles below, which start from two of its entries.
  d.textTheme = typography2014(s.brightness);
  d.useMaterial3 = true;
  d.shrinkWrapTapTargets = true;
  d.splashColor = withOpacity(s.secondary, 0.1);
  d.highlightColor = withOpacity(s.secondary, 0.1);
  d.iconTheme = {20.0, s.onBackground, std::nullopt};
  d.dividerColor = withOpacity(s.onBackground, 0.2);
  d.cardTheme = {surfaceVariant, 0, 0, sh};
  d.dialogShape = sh;
  // Filled by position; the two empty values are the disabled action colour and the content text
  // style.
  d.snackBarTheme = {surfaceVariant, s.primary, std::nullopt, std::nullopt, 0, sh, true};
  d.radioSelectedFill = s.primary;
  d.switchSelectedThumb = s.primary;
  d.switchSelectedTrack = withAlpha(s.primary, 128);
  d.popupMenuTheme = {surfaceVariant, sh, 0.0, onSurfaceVariant, true};
  d.inputDecorationTheme = {EdgeInsets::all(base), r, withOpacity(s.onBackground, 0.4), 1};

  const auto& titleMedium = d.textTheme[TextRole::titleMedium];
  const auto& titleSmall = d.textTheme[TextRole::titleSmall];
  d.sliderTheme.activeTrackColor = s.primary;
  d.sliderTheme.thumbColor = s.primary;
  d.sliderTheme.valueIndicatorColor = withOpacity(s.primary, 0.8);
  // withColor returns a copy, so the text theme keeps its own colour. Without a titleMedium entry
  // the indicator style stays absent.
  if (titleMedium) d.sliderTheme.valueIndicatorTextStyle = titleMedium->withColor(s.onPrimary);
  d.tooltipTheme.padding = EdgeInsets::symmetric(base, small);
  d.tooltipTheme.preferBelow = false;
  d.tooltipTheme.color = withOpacity(s.primary, 0.8);
  d.tooltipTheme.borderRadius = r;
  if (titleSmall) d.tooltipTheme.textStyle = titleSmall->withColor(s.onPrimary);
  d.scrollbarRadius = shape.radius();
  d.appBarTheme = {s.onBackground, 0, 0, s.background};

  const ButtonStyleData textStyle{EdgeInsets::symmetric(base, small), 0, 0, r, std::nullopt};
  d.textButtonStyle = textStyle;
  d.outlinedButtonStyle = textStyle;
  // Set on the outlined button's own copy, so the text button keeps no side colour.
  d.outlinedButtonStyle.sideColor = withOpacity(s.primary, 0.8);
  d.elevatedButtonColors = {s.primary, s.onPrimary, s.onBackground};

  d.spacing = spacing;
  d.shape = shape;
  d.animation = animation;
  d.iconData = QelIconDataTheme::standard();
}

}  // namespace qel
