/*
 * Fetches the maker's app-info record, keeps it in the local database and offers an update when a
 * stored record is newer than the running program. Creating currentChangelogProvider starts the
 * fetch, and load publishes and stores a usable answer. The dialog path does not wait for that: it
 * takes the newest stored record, so a release fetched now may be offered only at a later call.
 * Failures of the request or the database are logged and treated as having no record.
 */
#include "plovix/components/changelog/provider/current_changelog_provider.h"

#include "ketrion_generated/runtime/json_parse.h"
#include "platform/http/http_client.h"
#include "platform/http/web_url.h"
#include "platform/logging/logger.h"
#include "platform/state/container.h"
#include "plovix/components/changelog/model/maker_addresses.h"
#include "plovix/components/changelog/model/version_number.h"
#include "plovix/components/changelog/widgets/changelog_dialog.h"
#include "plovix/core/preferences/general_preferences.h"
#include "plovix/core/services/link_launcher.h"
#include "plovix/core/services/message_service.h"
#include "plovix/db/app_records.h"
#include "plovix/db/local_database.h"
#include "plovix/global.h"

namespace plovix {

namespace {
platform::Logger& log() {
  return platform::Logger::get(QStringLiteral("CurrentChangelogNotifier"));
}
}  // namespace

// The client and the database may be null; each is tested where it is used.
CurrentChangelogNotifier::CurrentChangelogNotifier(
    std::shared_ptr<platform::http::HttpClient> client, QString origin,
    std::shared_ptr<LocalDatabase> database)
    : StateNotifier(std::nullopt),
      client_(std::move(client)),
      origin_(std::move(origin)),
      database_(std::move(database)) {}

QCoro::Task<std::optional<ChangelogData>> CurrentChangelogNotifier::getAppVersion() {
  // Only the request touches members, before the wait.
  try {
    // Thrown into the handler below, so a missing client ends like any failed request: logged,
    // with no record.
    if (!client_) throw std::runtime_error("no HTTP client");
    platform::http::Request request;
    request.path = origin_ + QStringLiteral("/api/info");
    // Only 200 counts; any other answer is a failure here.
    request.validateStatus = [](int) { return true; };
    auto pending = client_->send(std::move(request));
    const platform::http::Response response = co_await pending;
    if (response.statusCode != 200)
      throw std::runtime_error("Error " + std::to_string(response.statusCode));
    const auto json = ketrion_generated::parseJson(response.body.toStdString());
    if (!(json.kind() == ketrion_generated::JsonValue::Kind::Object))
      throw std::runtime_error("the answer is not an object");
    // The record sits inside an envelope, as in {"data": {"version": "1.10.0"}}; fields beside
    // "data" are ignored.
    const auto* data = json.find("data");
    if (!data || data->kind() != ketrion_generated::JsonValue::Kind::Object)
      throw std::runtime_error("the answer has no data object");
    co_return ChangelogData::fromJson(*data);
  } catch (const std::exception& e) {
    log().info(QString::fromUtf8(e.what()));
  }
  co_return std::nullopt;
}

QCoro::Task<void> CurrentChangelogNotifier::load() {
  // Taken before the wait, because the notifier may be disposed while the request runs. No member
  // may be touched after the wait until this has been checked.
  auto alive = ticket();
  auto pending = getAppVersion();
  const std::optional<ChangelogData> record = co_await pending;
  // A record without a version can be neither ordered nor offered, so it is not published and does
  // not reach the database.
  if (!record || !record->version || record->version->isEmpty()) co_return;
  if (!alive) co_return;
  // The state is set before storing, so a failing database does not keep the fetched record from
  // this run.
  setState(record);
  if (database_) {
    try {
      storeChangelog(*database_, *record);
    } catch (const std::exception& e) {
      log().warning(QString::fromUtf8(e.what()));
    }
  }
}

QCoro::Task<std::optional<ChangelogData>> CurrentChangelogNotifier::getLastChangelogData() {
  if (!database_) co_return std::nullopt;
  co_return newestStoredChangelog(*database_);
}

// Compares the rows as versions, since sorting them as text would put "1.9.9" after "1.10.0". Of
// rows that compare equal, such as "1.4" and "1.4.0", the first one found stays. An empty table or
// a failed read gives nothing.
std::optional<ChangelogData> newestStoredChangelog(const LocalDatabase& database) {
  try {
    std::optional<ChangelogData> newest;
    for (const Changelog& row : database.changelogs().filter().findAll()) {
      if (!newest || compareVersions(row.id(), newest->version.value_or(QString())) > 0)
        newest = static_cast<const ChangelogData&>(row);
    }
    return newest;
  } catch (const std::exception& e) {
    log().warning(QString::fromUtf8(e.what()));
    return std::nullopt;
  }
}

const platform::state::Provider<UpdateTarget> updateTargetProvider(
    [](const platform::state::Ref& ref) {
      UpdateTarget target = UpdateTarget::running();
      // Replaces the built-in page from running() with the configured one; being watched, it
      // follows a changed setting.
      target.releasePage = ref.watch(makerAddressesProvider).websiteUrl;
      return target;
    });

ChangelogOffer shouldShowChangelogDialog(const DeviceInfo& device, const ChangelogData& record,
                                         const UpdateTarget& target) {
  ChangelogOffer offer;
  // A missing version becomes an empty text, which does not read, so no offer is shown.
  const QString available = target.availableVersion(record).value_or(QString());
  // A version that does not read is never newer.
  offer.show = versionNumbers(available) && compareVersions(device.version, available) < 0;
  // Set even when there is nothing to show; it means something only together with show.
  offer.forced = target.forced(record);
  return offer;
}

std::optional<QString> updateAddress(const ChangelogData& record, const UpdateTarget& target) {
  return target.address(record);
}

const platform::state::StateNotifierProvider<CurrentChangelogNotifier> currentChangelogProvider(
    [](const platform::state::Ref& ref) {
      // These are read, not watched: a change to one of them does not replace the notifier and
      // start another fetch.
      auto notifier = std::make_shared<CurrentChangelogNotifier>(
          ref.read(appHttpClientProvider), ref.read(makerAddressesProvider).appInfoOrigin,
          ref.read(localDatabaseProvider));
      notifier->load();  // runs on; an answer after disposal is dropped
      return notifier;
    },
    {QStringLiteral("CurrentChangelogProvider")});

namespace ChangelogDialogActions {

namespace {

// Everything the dialog path needs, copied out of the container or reference before the coroutine
// starts, so that it holds no reference to either across its wait.
struct ShowInputs {
  std::shared_ptr<GeneralPreferencesNotifier> general;
  DeviceInfo device;
  UpdateTarget target;
  std::shared_ptr<CurrentChangelogNotifier> changelog;
  MessageService dialogs;
  Launcher launcher;
};

// A template because a container and a provider reference are separate types that both offer read.
// The values must stay in the member order of ShowInputs.
template <class Reader>
ShowInputs inputsOf(const Reader& r) {
  return {r.read(generalPreferencesProvider.notifier()),
          r.read(deviceInfoProvider),
          r.read(updateTargetProvider),
          r.read(currentChangelogProvider.notifier()),
          r.read(messageServiceProvider),
          r.read(launcherProvider)};
}

// Offers the newest stored record if it is newer than the device's version. With no stored record
// it stops before the last shown version is updated.
QCoro::Task<void> maybeShowWith(ShowInputs in) {
  auto pending = in.changelog->getLastChangelogData();
  const std::optional<ChangelogData> record = co_await pending;
  if (!record) co_return;
  const ChangelogOffer offer = shouldShowChangelogDialog(in.device, *record, in.target);
  if (offer.show) {
    // The builder takes its own copies, because the dialog can outlive this coroutine and its
    // locals.
    const ChangelogData data = *record;
    const Launcher launcher = in.launcher;
    const UpdateTarget target = in.target;
    try {
      // Not awaited: the dialog stays as long as the user wants it.
      in.dialogs.showDialogRaw([data, offer, launcher, target](auto close) {
        return new ChangelogDialog(
            data, offer.forced, std::move(close),
            [launcher](const QString& url) {
              // This runs on a later click, long after the outer try has been left, so a
              // launcher's exception has to be caught here and kept out of Qt's event handling.
              try {
                launcher(url, true);
              } catch (const std::exception&) {
              }
            },
            target);
      });
    } catch (const NoNavigatorError&) {
    }
  }
  // Reached whether or not an offer was due, so the stored value moves on after an ordinary start
  // too.
  in.general->updateLastShownVersion();
}

}  // namespace

// The inputs are gathered during this call, so the container need not outlive the returned task on
// its account.
QCoro::Task<void> maybeShow(platform::state::ProviderContainer& container) {
  return maybeShowWith(inputsOf(container));
}

QCoro::Task<void> maybeShow(const platform::state::Ref& ref) {
  return maybeShowWith(inputsOf(ref));
}

}  // namespace ChangelogDialogActions

}  // namespace plovix
