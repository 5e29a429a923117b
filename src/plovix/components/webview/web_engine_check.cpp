/*
 * Decides from the platform name, the user id and the environment whether the browser engine may
 * start; the two public shortcuts differ only in where the name comes from.
 */
#include "plovix/components/webview/web_engine_check.h"

#include <QGuiApplication>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace plovix {

bool webEngineCanStartOn(const QString& platform) {
  const QString name = platform.section(u':', 0, 0).trimmed();
  if (name == QStringLiteral("offscreen") || name == QStringLiteral("minimal")) return false;
#ifdef Q_OS_UNIX
  // Only the variable's presence counts, not its value.
  if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return false;
#endif
  return true;
}

bool webEngineCanStart() { return webEngineCanStartOn(QGuiApplication::platformName()); }

bool webEngineCanStartInThisRun() {
  return webEngineCanStartOn(qEnvironmentVariable("QT_QPA_PLATFORM"));
}

}  // namespace plovix
