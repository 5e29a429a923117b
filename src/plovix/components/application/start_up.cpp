#include "plovix/components/application/start_up.h"

#include "platform/logging/logger.h"
#include "plovix/db/local_database.h"

#include <cmath>

namespace plovix {

QSize startupWindowSize(QSizeF current, QSize available) {
  const bool nan = std::isnan(current.width()) || std::isnan(current.height());
  if (nan) return {};
  const QSize wanted = current.width() >= current.height() ? QSize(800, 980) : current.toSize();
  // 980 points do not fit a 768- or 800-high screen: the sign-in button and
  // the rail's last icons would sit below its edge.
  return available.isEmpty() ? wanted : wanted.boundedTo(available);
}

platform::WindowOptions startupWindowOptions(QSize size) {
  platform::WindowOptions o;
  if (size.isValid()) o.size = size;
  o.center = true;
  o.backgroundColor = QColor(0, 0, 0, 0);
  o.skipTaskbar = false;
  o.title = QStringLiteral("Plovix");
  o.titleBarStyle = platform::TitleBarStyle::normal;
  o.windowButtonVisibility = true;
  return o;
}

void applyStartupGeometry(platform::WindowControl& control) {
  control.ensureInitialized();
  const QRect area = control.availableArea();
  const QSize size = startupWindowSize(control.size(), area.size());
  control.waitUntilReadyToShow(startupWindowOptions(size), [&control] {
    control.show();
    control.focus();
    // The window manager's frame comes after the window is shown; if it
    // makes the window taller than the area, the window is fitted again.
    control.keepInsideWhenFramed();
  });
}

int runStartUp(const std::vector<StartUpStep>& steps,
               const std::function<void(const QString&)>& onError) {
  for (const StartUpStep& step : steps) {
    try {
      step.run();
    } catch (const QuitAtStart&) {
      platform::Logger::get(QStringLiteral("StartUp"))
          .info(QStringLiteral("quit at %1, as the user chose").arg(step.name));
      return kStartUpQuit;
    } catch (const std::exception& e) {
      const QString text = QString::fromUtf8(e.what());
      platform::Logger::get(QStringLiteral("StartUp"))
          .severe(QStringLiteral("start-up failed at %1").arg(step.name), std::current_exception());
      if (onError) onError(text);
      return 1;
    } catch (...) {
      if (onError) onError(QStringLiteral("unknown error"));
      return 1;
    }
  }
  return 0;
}

}  // namespace plovix
