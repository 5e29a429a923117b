/*
 * Finds the folder of the library holding this code, opens the engine's module there and calls its
 * exported entry function to get the interface.
 */
#include "plovix/components/webview/web_engine_module.h"

#include "platform/logging/logger.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

namespace plovix {

namespace {

// The folder of the library this code was linked into: the app module's.
QString ownFolder() {
#ifdef Q_OS_UNIX
  Dl_info info;
  // The address of a function defined here identifies the library that contains it.
  if (dladdr(reinterpret_cast<void*>(&webEngineModule), &info) && info.dli_fname)
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
  return QCoreApplication::applicationDirPath();
}

}  // namespace

WebEngineModule* webEngineModuleAt(const QString& file) {
  // Destroying a QLibrary does not unload it, so the returned module's code stays mapped.
  QLibrary library(file);
  using Entry = WebEngineModule* (*)();
  auto entry = library.load() ? reinterpret_cast<Entry>(library.resolve("plovix_web_engine_module"))
                              : nullptr;
  if (!entry) {
    platform::Logger::get(QStringLiteral("WebEngineModule"))
        .warning(QStringLiteral("no web view: ") + library.errorString());
    return nullptr;
  }
  return entry();
}

WebEngineModule* webEngineModule() {
  // Initialised once, even with several threads; a null result is kept too, so a failed load is
  // not retried.
  static WebEngineModule* const module =
      webEngineModuleAt(ownFolder() + QStringLiteral("/webengine"));
  return module;
}

}  // namespace plovix
