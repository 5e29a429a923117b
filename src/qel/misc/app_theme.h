#pragma once
// The app theme beside the kit theme: setVelkoTheme installs the app theme's
// kit theme with setTheme (so every kit control follows it, and one lookup
// serves both), and velkoThemeOf finds the app theme a kit theme came from.

#include "qel/theme/color_math.h"

#include <QMargins>
#include <QPainterPath>

#include <memory>
#include <vector>

class QPainter;
class QWidget;

namespace qel {

class VelkoTheme;
using VelkoThemePtr = std::shared_ptr<const VelkoTheme>;

void setVelkoTheme(QWidget* root, VelkoThemePtr theme);
// The app theme whose kit theme applies to `widget`; null under a plain kit theme.
VelkoThemePtr velkoThemeOf(const QWidget* widget);

// The colours the shared views read from the app theme, with stand-ins from
// the kit theme when there is no app theme.
std::vector<Argb> backgroundColorsOf(const QWidget* widget);
Argb alternateCardColorOf(const QWidget* widget);
Argb cardColorOf(const QWidget* widget);
// Fills `widget` as a card: the card colour in the theme's rounded corners.
// Gives the outline, for a hover or press shade over it.
QPainterPath paintCard(QPainter& painter, const QWidget* widget);

// The window's system insets (status bar, gesture areas); zero on desktops
// unless a host sets them on the window.
QMargins windowInsetsOf(const QWidget* widget);
void setWindowInsets(QWidget* window, QMargins insets);

}  // namespace qel
