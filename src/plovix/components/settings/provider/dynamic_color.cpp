/*
 * Reads brightness and accent colour from the desktop and reports when they may have changed. On
 * Windows the registry is asked first, and Qt's style hints and palette answer when it has no
 * usable value. The watcher carries no colours: its callback only says that the source is worth
 * asking again.
 */
#include "plovix/components/settings/provider/dynamic_color.h"

#include "qel/theme/velko_theme_data.h"

#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>
#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace plovix {

qel::Brightness DesktopColorSource::brightness() const {
#ifdef Q_OS_WIN
  QSettings personalize(
      QStringLiteral(
          "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
      QSettings::NativeFormat);
  const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
  if (light.isValid()) return light.toInt() == 0 ? qel::Brightness::dark : qel::Brightness::light;
#endif
  // The style hints and the palette belong to the GUI application, so without one the answer is
  // light.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return qel::Brightness::light;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark:
      return qel::Brightness::dark;
    case Qt::ColorScheme::Light:
      return qel::Brightness::light;
    default:
      break;
  }
#endif
  const QColor window = QGuiApplication::palette().color(QPalette::Window);
  // Lightness runs from 0 to 255, so a window colour of 127 counts as dark and 128 as light.
  return window.lightness() < 128 ? qel::Brightness::dark : qel::Brightness::light;
}

std::optional<qel::Argb> DesktopColorSource::accentColor() const {
#ifdef Q_OS_WIN
  QSettings dwm(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM"),
                QSettings::NativeFormat);
  bool ok = false;
  const uint abgr = dwm.value(QStringLiteral("AccentColor")).toUInt(&ok);
  if (ok) {
    // The registry value holds blue above green above red, so red and blue change places:
    // 0xFFD47800 becomes 0xFF0078D4.
    return (abgr & 0xFF000000u) | ((abgr & 0xFFu) << 16) | (abgr & 0xFF00u) |
           ((abgr >> 16) & 0xFFu);
  }
#endif
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::nullopt;
  return QGuiApplication::palette().color(QPalette::Highlight).rgba();
}

QCoro::Task<std::shared_ptr<const qel::CorePalette>> DesktopColorSource::corePalette() const {
  co_return std::shared_ptr<const qel::CorePalette>();
}

SystemColorWatcher::SystemColorWatcher(std::function<void()> changed)
    : changed_(std::move(changed)) {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return;
  // Qt ignores an event filter that lives in another thread than the watched object, so the move
  // comes before the installation.
  moveToThread(app->thread());
  app->installEventFilter(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this,
          [this] { changed_(); });
#endif
}

// A filter on the application sees the events of other objects in its thread too, hence the check
// of watched. Returning false lets the event go on to its receiver.
bool SystemColorWatcher::eventFilter(QObject* watched, QEvent* e) {
  if (watched == QCoreApplication::instance() &&
      (e->type() == QEvent::ApplicationPaletteChange || e->type() == QEvent::ThemeChange)) {
    // The callback may rebuild what owns this watcher: leave the filter first.
    QMetaObject::invokeMethod(
        this, [this] { changed_(); }, Qt::QueuedConnection);
  }
  return false;
}

}  // namespace plovix
