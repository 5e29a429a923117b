#pragma once
// The running application's package information, gathered once at start.

#include "platform/state/providers.h"

#include <QString>

#include <functional>

namespace plovix {

struct DeviceInfo {
  QString appName;
  QString packageName;
  QString version;
  QString buildNumber;
  bool isEmpty() const { return appName.isEmpty() && packageName.isEmpty() && version.isEmpty(); }
  bool operator==(const DeviceInfo&) const = default;
  QString toString() const;
};

// Where the package information comes from; the platform's by default.
using PackageInfoSource = std::function<QCoro::Task<DeviceInfo>()>;
QCoro::Task<DeviceInfo> platformPackageInfo();

class DeviceInfoNotifier : public platform::state::StateNotifier<DeviceInfo> {
 public:
  explicit DeviceInfoNotifier(PackageInfoSource source = platformPackageInfo);
  // Gathers the information and makes it the state, an empty record when
  // the request fails (the failure is logged).
  QCoro::Task<void> initialize();

 private:
  PackageInfoSource source_;
};

extern const platform::state::StateNotifierProvider<DeviceInfoNotifier> deviceInfoProvider;

}  // namespace plovix
