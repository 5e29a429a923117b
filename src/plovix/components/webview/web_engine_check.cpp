#include "plovix/components/webview/web_engine_check.h"

#include <QGuiApplication>
#include <QString>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace plovix {

bool webEngineCanStart() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QStringLiteral("offscreen") || platform == QStringLiteral("minimal"))
    return false;
#ifdef Q_OS_UNIX
  if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return false;
#endif
  return true;
}

}  // namespace plovix
