#pragma once
// The app-info record of the maker's service: fetched once per run (GET
// "/api/info" on the app-info host, only 200 counts), kept in the local
// database, and compared with the installed version to offer an update.

#include "platform/state/providers.h"
#include "plovix/components/changelog/model/changelog_data.h"
#include "plovix/components/changelog/model/update_target.h"
#include "plovix/core/services/device_info.h"

#include <QCoroTask>

#include <optional>

namespace platform::http {
class HttpClient;
}
namespace platform::state {
class ProviderContainer;
}

namespace plovix {

class LocalDatabase;

class CurrentChangelogNotifier
    : public platform::state::StateNotifier<std::optional<ChangelogData>> {
 public:
  CurrentChangelogNotifier(std::shared_ptr<platform::http::HttpClient> client, QString origin,
                           std::shared_ptr<LocalDatabase> database);

  // Fetches the record and stores it when it has a version.
  QCoro::Task<void> load();
  // The record from the service; nothing on any failure (logged).
  QCoro::Task<std::optional<ChangelogData>> getAppVersion();
  // The newest stored record, newest by version number.
  QCoro::Task<std::optional<ChangelogData>> getLastChangelogData();

 private:
  std::shared_ptr<platform::http::HttpClient> client_;
  QString origin_;
  std::shared_ptr<LocalDatabase> database_;
};

// Created on first read, which starts load.
extern const platform::state::StateNotifierProvider<CurrentChangelogNotifier>
    currentChangelogProvider;

// The newest stored record by version number (1.10.0 above 1.9.0); nothing
// when none is stored or the read fails.
std::optional<ChangelogData> newestStoredChangelog(const LocalDatabase& database);

// This system's update target, with the maker's release page of the
// settings; tests choose the system here.
extern const platform::state::Provider<UpdateTarget> updateTargetProvider;

struct ChangelogOffer {
  bool show = false;
  bool forced = false;
};
// Offered when the target's release is newer, number by number, than the
// installed one; forced only where the target says so.
ChangelogOffer shouldShowChangelogDialog(const DeviceInfo& device, const ChangelogData& record,
                                         const UpdateTarget& target = UpdateTarget::running());

// The address the update button opens: https only.
std::optional<QString> updateAddress(const ChangelogData& record,
                                     const UpdateTarget& target = UpdateTarget::running());

namespace ChangelogDialogActions {
// Reads the newest stored record and, when it is newer, shows the update
// dialog; records the installed build as the last shown version.
QCoro::Task<void> maybeShow(platform::state::ProviderContainer& container);
QCoro::Task<void> maybeShow(const platform::state::Ref& ref);
}  // namespace ChangelogDialogActions

}  // namespace plovix
