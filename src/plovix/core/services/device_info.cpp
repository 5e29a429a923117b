/*
 * Reads the application's name, executable name and version from Qt and keeps them as a notifier's
 * state. The state is an empty record until initialize has run and its source has answered.
 */
#include "plovix/core/services/device_info.h"

#include "platform/logging/handle_error.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace plovix {

QString DeviceInfo::toString() const {
  return QStringLiteral("DeviceInfo(appName: %1, packageName: %2, version: %3, buildNumber: %4)")
      .arg(appName, packageName, version, buildNumber);
}

QCoro::Task<DeviceInfo> platformPackageInfo() {
  DeviceInfo info;
  info.appName = QCoreApplication::applicationName();
  // Only the last suffix is cut: "app.bin.exe" gives "app.bin".
  info.packageName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  const QString version = QCoreApplication::applicationVersion();
  // "1.3.6+42": the part after "+" is the build number.
  info.version = version.section(u'+', 0, 0);
  // A version without "+", such as "1.3.6", leaves the build number empty.
  info.buildNumber = version.section(u'+', 1);
  co_return info;
}

DeviceInfoNotifier::DeviceInfoNotifier(PackageInfoSource source)
    : StateNotifier(DeviceInfo{}), source_(std::move(source)) {}

QCoro::Task<void> DeviceInfoNotifier::initialize() {
  // Taken before the wait, so that a notifier destroyed in the meantime is not written to.
  auto alive = ticket();
  auto info = co_await platform::handleError(source_(), platform::logErrorHandler);
  if (alive) setState(info.value_or(DeviceInfo{}));
}

const platform::state::StateNotifierProvider<DeviceInfoNotifier> deviceInfoProvider(
    [](const platform::state::Ref&) { return std::make_shared<DeviceInfoNotifier>(); },
    {QStringLiteral("DeviceInfoProvider")});

}  // namespace plovix
