/*
 * Lets the user pick a theme for light and for dark platforms and manage custom themes. The page
 * keeps one column that rebuild empties and refills whenever the theme preferences, the platform
 * brightness or the predefined themes change. A tap on a card assigns its theme to the current
 * brightness, while a context menu opens a bottom sheet with the other choices. Both ways end in
 * the preferences notifier, whose change leads back to rebuild. Themes are known by numeric ids:
 * list positions for the predefined ones, and positions from 10 upwards for the user's own.
 */
#include "plovix/components/settings/widgets/theme_settings_page.h"

#include "platform/state/container.h"
#include "plovix/components/desktop/rail_icons.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/components/settings/widgets/settings_frame.h"
#include "plovix/core/preferences/theme_preferences.h"
#include "qel/l10n/s.h"
#include "qel/router/router.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/popup_route.h"
#include "qel/widgets/spacers.h"

#include <QContextMenuEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace plovix {

// Both ids travel in a single call, so a caller that changes one side passes nullopt for the
// other, as useAs does.
void selectTheme(const ThemePreferences& prefs, ThemePreferencesNotifier& notifier,
                 std::optional<qint64> newLightThemeId, std::optional<qint64> newDarkThemeId) {
  if (prefs.lightThemeId != newLightThemeId || prefs.darkThemeId != newDarkThemeId)
    notifier.setThemeId(newLightThemeId, newDarkThemeId);
}

// The match is exact and case-sensitive. The text is taken from the current language at the time
// of the call. Custom themes do not pass through here, or they would all be shown as the light
// theme.
QString themeDisplayName(const QString& name) {
  const qel::S& s = qel::S::current();
  if (name == QLatin1String("Dark Ocean")) return s.blueSerenity();
  if (name == QLatin1String("Mystic Night")) return s.darkNightViolet();
  return s.lightTheme();
}

// --- card -------------------------------------------------------------------------------

ThemeCard::ThemeCard(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("ThemeCard"));
  setCursor(Qt::PointingHandCursor);
  // With a fixed vertical policy the card keeps the height from sizeHint and stretches only
  // sideways.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The current brightness is tested first, so a theme chosen for both gets the primary border. On a
// light platform, a theme chosen only for dark gets the divider border.
ThemeCard::Border ThemeCard::border() const {
  const bool here = options_.platformLight ? options_.isLight : options_.isDark;
  const bool other = options_.platformLight ? options_.isDark : options_.isLight;
  if (here) return Border::primary;
  if (other) return Border::divider;
  return Border::none;
}

// Measured with the card's own theme, not the page's, so cards can differ in height. An icon size
// of 24 and a base spacing of 8 give 24 + 2 + 16 = 42.
QSize ThemeCard::sizeHint() const {
  const qel::ThemeData& t = *options_.theme.themeData;
  const double icon = t.iconTheme.size.value_or(24);
  return {200, static_cast<int>(icon + 2 + 2 * t.spacing.base)};
}

// Draws with the theme the card stands for, so it serves as its own preview. The order matters:
// gradient, border, icons, then the name in the room the icons leave.
void ThemeCard::paintEvent(QPaintEvent*) {
  const qel::ThemeData& t = *options_.theme.themeData;
  const auto& colors = options_.theme.colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double r = t.shape.radius();
  // Inset by half a pixel so that the 1-pixel border, which is centred on its path, stays inside
  // the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // From the start edge to the end edge.
  const bool mirrored = layoutDirection() == Qt::RightToLeft;
  QLinearGradient gradient(mirrored ? box.topRight() : box.topLeft(),
                           mirrored ? box.topLeft() : box.topRight());
  const auto& bg = colors.backgroundColors;
  // Spreads the colours evenly: three of them land at 0, 0.5 and 1. A single colour is put at 0
  // directly, since the division would be 0 by 0.
  for (std::size_t i = 0; i < bg.size(); ++i)
    gradient.setColorAt(bg.size() == 1 ? 0 : double(i) / double(bg.size() - 1),
                        qel::toQColor(bg[i]));
  if (bg.size() == 1) gradient.setColorAt(1, qel::toQColor(bg[0]));
  QPainterPath path;
  path.addRoundedRect(box, r, r);
  p.fillPath(path, gradient);
  switch (border()) {
    case Border::primary:
      p.strokePath(path, QPen(qel::toQColor(colors.primary), 1));
      break;
    case Border::divider:
      p.strokePath(path, QPen(qel::toQColor(t.dividerColor), 1));
      break;
    case Border::none:
      break;
  }
  const int base = static_cast<int>(t.spacing.base);
  const int icon = static_cast<int>(t.iconTheme.size.value_or(24));
  // Icons at the end: the sun, then the moon.
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // The left edge of the next icon slot. Left to right, it starts at the right end and moves
  // inwards with each glyph drawn.
  int x = rtl ? base : width() - base - icon;
  // The icon for the platform's current brightness gets the secondary colour; the other is drawn
  // half transparent.
  auto dimmed = [&](bool active) {
    QColor c = qel::toQColor(active ? colors.secondary : colors.onBackground);
    if (!active) c.setAlphaF(0.5);
    return c;
  };
  p.setFont(materialIconFont(icon));
  auto glyph = [&](char16_t code, const QColor& color) {
    p.setPen(color);
    p.drawText(QRect(x, (height() - icon) / 2, icon, icon), Qt::AlignCenter, QString(QChar(code)));
    x += rtl ? icon + base : -(icon + base);
  };
  // Drawn first, so the moon takes the outermost slot and the sun the one inside it. With the moon
  // absent, the sun moves out to the edge.
  if (options_.isDark) glyph(0xe3a8, dimmed(!options_.platformLight));
  if (options_.isLight) glyph(0xe430, dimmed(options_.platformLight));
  const qel::TextStyle style = t.textTheme.styleOr(qel::TextRole::titleSmall);
  p.setFont(style.toFont(font(), options_.label));
  p.setPen(qel::toQColor(style.color.value_or(colors.onBackground)));
  const int textStart = base;
  // Left to right, x is now the next free slot, so x + icon ends the text one base spacing before
  // the last icon. With width 200, icon 24, base 8 and both icons, x goes 168, 136, 104 and the
  // text ends at 128, where the sun begins at 136.
  const int textEnd = rtl ? width() - base : x + icon;
  QRect text = rtl ? QRect(x + icon + base, 0, textEnd - x - icon - base, height())
                   : QRect(textStart, 0, textEnd - textStart, height());
  // Absolute: the painter mirrors a plain alignment in a right-to-left
  // interface, which would put the name on the icons' side.
  p.drawText(text, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft),
             p.fontMetrics().elidedText(options_.label, Qt::ElideRight, text.width()));
}

void ThemeCard::mouseReleaseEvent(QMouseEvent* e) {
  // A press that is dragged off the card and released outside does nothing.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && options_.onTap)
    options_.onTap();
}

// The desktop's long press.
void ThemeCard::contextMenuEvent(QContextMenuEvent* e) {
  // Accepted even without a handler, so the event does not travel on to the parent widgets.
  e->accept();
  if (options_.onLongPress) options_.onLongPress();
}

// --- page -------------------------------------------------------------------------------

ThemeSettingsPage::ThemeSettingsPage(platform::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("ThemeSettingsPage"));
  auto* frame = new SettingsFrame(QStringLiteral("theme"));
  auto* list = new QWidget;
  // Has to exist before the listeners and the first rebuild, because rebuild works on it.
  column_ = new QVBoxLayout(list);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  frame->add(list);
  frame->add(qel::smallVerticalSpacer());
  // A generic lambda serves all three providers. Wrapping it in a std::function at each listen
  // call fixes the argument type, which cannot be deduced from the lambda itself.
  auto again = [this](const auto&) { rebuild(); };
  subscriptions_.push_back(container.listen(themePreferencesProvider,
                                            std::function<void(const ThemePreferences&)>(again)));
  subscriptions_.push_back(container.listen(platformBrightnessProvider,
                                            std::function<void(const qel::Brightness&)>(again)));
  subscriptions_.push_back(container.listen(
      predefinedThemesProvider, std::function<void(const QList<qel::VelkoTheme>&)>(again)));
  rebuild();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
}

// Read from the layout and not from a separate list, so it cannot go stale. The cast skips the
// spacers and the tile for adding a theme.
QList<ThemeCard*> ThemeSettingsPage::cards() const {
  QList<ThemeCard*> out;
  for (int i = 0; i < column_->count(); ++i)
    if (auto* card = qobject_cast<ThemeCard*>(column_->itemAt(i)->widget())) out << card;
  return out;
}

void ThemeSettingsPage::rebuild() {
  // takeAt hands the layout item over to the caller, so it is deleted here. Deleting the item does
  // not delete its widget, which is dealt with separately.
  while (QLayoutItem* item = column_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // deleteLater frees the widget only once control is back in the event loop; until then an
      // old card would still be seen among the new ones. Deletion is put off because a rebuild can
      // be set off by a tap on one of these very cards, whose handler may still be running.
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const ThemePreferences prefs = container_.read(themePreferencesProvider);
  const bool light = container_.read(platformBrightnessProvider) == qel::Brightness::light;
  auto notifier = container_.read(themePreferencesProvider.notifier());
  column_->addWidget(qel::verticalSpacer());
  auto addCard = [&](qint64 id, const qel::VelkoTheme& theme, const QString& label) {
    ThemeCard::Options o{theme, label, prefs.lightThemeId == id, prefs.darkThemeId == id, light};
    // The brightness is captured as it was at this rebuild. That stays correct because a change of
    // brightness rebuilds the cards.
    o.onTap = [this, id, light] { useAs(id, light); };
    const QString name = theme.name;
    o.onLongPress = [this, id, name] { openSheet(id, name); };
    auto* card = new ThemeCard(o);
    card->setProperty("themeId", id);
    column_->addWidget(card);
    column_->addWidget(qel::smallVerticalSpacer());
  };
  const auto predefined = container_.read(predefinedThemesProvider);
  // The id of a predefined theme is its position in the list, so reordering the list changes what
  // a stored id refers to.
  for (int i = 0; i < predefined.size(); ++i)
    addCard(i, predefined[i], themeDisplayName(predefined[i].name));
  // The user's own themes, by their own names.
  const auto custom = container_.read(customVelkoThemesProvider);
  // Custom ids start at 10: the third custom theme gets 12. The predefined list must not grow
  // beyond ten entries, or the two ranges would overlap.
  for (std::size_t i = 0; i < custom.size(); ++i)
    addCard(10 + static_cast<qint64>(i), buildVelkoTheme(custom[i], container_), custom[i].name());
  qel::QelListTile::Options add;
  add.leading = settingsIcon(0xe145);
  add.title = QStringLiteral("add custom theme");
  add.onTap = [this] { editCustomTheme(std::nullopt); };
  auto* addTile = new qel::QelListCard(
      add, 0x00000000, qel::QelListCard::Border{qel::themeOf(this).dividerColor, 1});
  addTile->setObjectName(QStringLiteral("add custom theme"));
  column_->addWidget(addTile);
}

// Sets one side and passes nullopt for the other, so selectTheme is told about a single choice.
void ThemeSettingsPage::useAs(qint64 id, bool light) {
  auto notifier = container_.read(themePreferencesProvider.notifier());
  selectTheme(notifier->state(), *notifier, light ? std::optional(id) : std::nullopt,
              light ? std::nullopt : std::optional(id));
}

// Without an id the route gets no themeId parameter, which its builder reads as nullopt. An id of
// 12 travels as the text "12" and is parsed back there.
void ThemeSettingsPage::editCustomTheme(std::optional<qint64> id) {
  auto* router = qel::router::Router::of(this);
  if (!router) return;
  qel::router::Params query;
  if (id) query.insert(QStringLiteral("themeId"), QString::number(*id));
  router->pushNamed(QStringLiteral("custom_theme"), {}, query);
}

// The id is passed on as it is, with the offset of 10 still in it.
void ThemeSettingsPage::removeCustomTheme(qint64 id) {
  container_.read(themePreferencesProvider.notifier())->removeCustomTheme(id);
}

// The rows reflect the preferences at the moment of opening and are not updated while the sheet is
// up.
void ThemeSettingsPage::openSheet(qint64 id, const QString& name) {
  const ThemePreferences prefs = container_.read(themePreferencesProvider);
  const qel::ThemeData& t = qel::themeOf(this);
  // The sheet may outlive the page.
  const auto ticket = lifetime_.ticket();
  ThemeSettingsPage* self = this;
  // The ticket is tested before self is touched, because the page may have been destroyed while
  // the sheet was open.
  auto close = [ticket, self] {
    if (!ticket) return;
    if (auto* nav = qel::Navigator::of(self)) nav->pop();
  };
  // This lambda may capture by reference since it runs only within openSheet. The tap handler
  // below runs later, so it takes close and act by value.
  auto row = [&](char16_t glyph, const QString& text, bool active, std::function<void()> act) {
    qel::QelListTile::Options o;
    o.leading = settingsIcon(
        glyph,
        active ? std::optional(qel::ThemeColor::role(&qel::ColorScheme::primary)) : std::nullopt);
    o.title = text;
    o.onTap = [close, act] {
      // The sheet is closed before the action runs. The other way round, pop could take away the
      // page that the edit action has just pushed.
      close();
      act();
    };
    auto* tile = new qel::QelListTile(o);
    // The object name is the visible text, so it differs between "use as" and "used as" for the
    // same row.
    tile->setObjectName(text);
    if (active) {
      QFont f = tile->titleText()->font();
      f.setBold(true);
      tile->titleText()->setFont(f);
      qel::setTextColor(tile->titleText(), qel::toQColor(t.colorScheme.primary));
    }
    return tile;
  };
  // Tested separately, since one theme may serve both brightnesses; then both rows are marked
  // active.
  const bool isLight = prefs.lightThemeId == id;
  const bool isDark = prefs.darkThemeId == id;
  QList<QWidget*> rows{new qel::BottomSheetHeader(name)};
  rows << row(0xe430,
              isLight ? QStringLiteral("used as system light theme")
                      : QStringLiteral("use as system light theme"),
              isLight, [ticket, self, id] {
                // Tested again here, because close has run in between and the page may not have
                // survived it.
                if (ticket) self->useAs(id, true);
              });
  rows << row(0xe3a8,
              isDark ? QStringLiteral("used as system dark theme")
                     : QStringLiteral("use as system dark theme"),
              isDark, [ticket, self, id] {
                if (ticket) self->useAs(id, false);
              });
  // Ids from 10 upwards belong to the user's themes; predefined ones get neither edit nor delete.
  if (id >= 10) {
    rows << row(0xe3c9, QStringLiteral("edit"), false, [ticket, self, id] {
      if (ticket) self->editCustomTheme(id);
    });
    rows << row(0xe872, QStringLiteral("delete"), false, [ticket, self, id] {
      if (ticket) self->removeCustomTheme(id);
    });
  }
  qel::showQelBottomSheet(this, rows);
}

}  // namespace plovix
