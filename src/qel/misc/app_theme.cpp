/*
 * Attaches an app theme to a widget tree and reads its colors and window insets back. The toolkit
 * carries just the kit theme, so a registry maps that pointer back to the app theme that holds it.
 * The color getters fall back to the kit theme's values when no app theme is found.
 */
#include "qel/misc/app_theme.h"

#include "qel/theme/theme_scope.h"
#include "qel/theme/velko_theme.h"

#include <QPainter>
#include <QVariant>
#include <QWidget>

#include <map>

namespace qel {

namespace {
// Kit theme -> the app theme that made it. Entries die with their app theme.
std::map<const ThemeData*, std::weak_ptr<const VelkoTheme>>& registry() {
  static std::map<const ThemeData*, std::weak_ptr<const VelkoTheme>> r;
  return r;
}
constexpr const char* insetsProperty = "qelWindowInsets";
}  // namespace

// The theme must not be null, as it is dereferenced for its kit theme.
void setVelkoTheme(QWidget* root, VelkoThemePtr theme) {
  auto& r = registry();
  // Expired entries are swept out here, at the next theme set; until then looking one up gives
  // null.
  for (auto it = r.begin(); it != r.end();) it = it->second.expired() ? r.erase(it) : std::next(it);
  // The kit theme shares the app theme's lifetime, so the key stays valid
  // as long as a widget can hand it back.
  ThemePtr kit(theme, theme->themeData.get());
  r[kit.get()] = theme;
  setTheme(root, std::move(kit));
}

VelkoThemePtr velkoThemeOf(const QWidget* widget) {
  const ThemePtr kit = themePtrOf(widget);
  const auto& r = registry();
  const auto it = r.find(kit.get());
  // A kit theme that was not set through setVelkoTheme() has no entry and gives null.
  return it == r.end() ? nullptr : it->second.lock();
}

std::vector<Argb> backgroundColorsOf(const QWidget* widget) {
  if (const auto t = velkoThemeOf(widget)) return t->colors.backgroundColors;
  return {themeOf(widget).colorScheme.background};
}

Argb alternateCardColorOf(const QWidget* widget) {
  if (const auto t = velkoThemeOf(widget)) return t->colors.alternateCardColor;
  return cardColorOf(widget);
}

Argb cardColorOf(const QWidget* widget) {
  const ThemeData& t = themeOf(widget);
  return t.cardTheme.color.value_or(t.colorScheme.surface);
}

// Returns the filled outline for further use by the caller; antialiasing stays switched on in the
// painter.
QPainterPath paintCard(QPainter& painter, const QWidget* widget) {
  painter.setRenderHint(QPainter::Antialiasing);
  const double radius = shapeOf(widget).radius();
  QPainterPath path;
  path.addRoundedRect(QRectF(widget->rect()), radius, radius);
  painter.fillPath(path, toQColor(cardColorOf(widget)));
  return path;
}

QMargins windowInsetsOf(const QWidget* widget) {
  const QWidget* w = widget ? widget->window() : nullptr;
  // Insets are read from the top-level window, so setWindowInsets() must be given that window and
  // not a child. Without the property the margins are zero.
  return w ? w->property(insetsProperty).value<QMargins>() : QMargins();
}

void setWindowInsets(QWidget* window, QMargins insets) {
  window->setProperty(insetsProperty, QVariant::fromValue(insets));
}

}  // namespace qel
