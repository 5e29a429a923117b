#include "plovix/components/settings/provider/dynamic_color.h"

#include "qel/theme/velko_theme_data.h"

#include <QGuiApplication>
#include <QPalette>
#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace plovix {

qel::Brightness DesktopColorSource::brightness() const {
  const QColor window = QGuiApplication::palette().color(QPalette::Window);
  return window.lightness() < 128 ? qel::Brightness::dark : qel::Brightness::light;
}

std::optional<qel::Argb> DesktopColorSource::accentColor() const {
#ifdef Q_OS_WIN
  QSettings dwm(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM"),
                QSettings::NativeFormat);
  bool ok = false;
  const uint abgr = dwm.value(QStringLiteral("AccentColor")).toUInt(&ok);
  if (ok) {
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

}  // namespace plovix
