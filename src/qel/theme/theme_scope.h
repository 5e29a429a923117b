#pragma once

#include "qel/theme/qel_theme.h"

#include <QColor>
#include <QEvent>
#include <QMargins>
#include <QPalette>

#include <memory>

class QWidget;

namespace qel {

using ThemePtr = std::shared_ptr<const ThemeData>;

// Makes `theme` the theme of `root` and everything below it, and tells every
// widget below that the theme changed. The root's palette follows the theme,
// so plain Qt widgets below it (also those moved there later) draw in the
// theme's colours.
void setTheme(QWidget* root, ThemePtr theme);
// The Qt palette of a theme: text in the on-colours over its background.
QPalette paletteOf(const ThemeData& theme);
// Sets the colour a widget draws its text in, whichever of the text roles it
// paints with (labels under a scroll area's viewport use Text, not WindowText).
void setTextColor(QWidget* widget, const QColor& color);
// The theme of the nearest ancestor (the widget itself included) that has
// one; else the kit's plain light theme.
const ThemeData& themeOf(const QWidget* widget);
ThemePtr themePtrOf(const QWidget* widget);
ThemePtr defaultTheme();

// Sent to every widget under a root whose theme changed.
QEvent::Type themeChangeEventType();

// The accessors of the kit's extensions.
inline const QelSpacingTheme& spacingOf(const QWidget* w) { return themeOf(w).spacing; }
inline const QelShapeTheme& shapeOf(const QWidget* w) { return themeOf(w).shape; }
inline const QelAnimationTheme& animationOf(const QWidget* w) { return themeOf(w).animation; }
inline const QelIconDataTheme& iconDataOf(const QWidget* w) { return themeOf(w).iconData; }

// Direction-aware insets as Qt margins for the widget's layout direction.
QMargins toMargins(const EdgeInsets& insets, Qt::LayoutDirection direction);
inline QColor toQColor(Argb c) { return QColor::fromRgba(c); }

}  // namespace qel
