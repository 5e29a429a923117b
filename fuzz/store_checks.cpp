// The readers of what the program stored itself, and a hand-edited or
// damaged file may hold anything: the preference file with its typed reads,
// the timeline filter store and the home tab configuration.

#include "app_checks.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "platform/logging/logger.h"
#include "platform/prefs/preference_json.h"
#include "platform/prefs/preferences.h"
#include "plovix/components/home/model/home_tab_entry.h"
#include "plovix/components/timeline/filter/model/timeline_filter.h"
#include "plovix/core/misc/text_limits.h"
#include "plovix/core/preferences/typed_reads.h"

#include <QFile>
#include <QTemporaryDir>

namespace fuzzing {

namespace {

namespace kg = ketrion_generated;

void require(bool holds, const char* rule) {
  if (!holds) throw Broken(rule);
}

void quiet() {
  static const bool done = [] {
    platform::Logger::setConsoleOutput(false);
    return true;
  }();
  (void)done;
}

// Stored values equal as the store keeps them; a NaN equals itself here.
bool sameValues(const std::map<QString, platform::PreferenceStore::Value>& a,
                const std::map<QString, platform::PreferenceStore::Value>& b) {
  if (a.size() != b.size()) return false;
  for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
    if (ia->first != ib->first || ia->second.index() != ib->second.index()) return false;
    if (const auto* x = std::get_if<double>(&ia->second)) {
      const double y = std::get<double>(ib->second);
      if (!(*x == y || (std::isnan(*x) && std::isnan(y)))) return false;
    } else if (ia->second != ib->second) {
      return false;
    }
  }
  return true;
}

}  // namespace

void checkPreferences(std::string_view input) {
  quiet();
  const QByteArray bytes(input.data(), static_cast<qsizetype>(input.size()));
  QString error;
  const auto values = platform::parsePreferenceJson(bytes, &error);
  if (!values) return;
  const QByteArray written = platform::writePreferenceJson(*values);
  const auto again = platform::parsePreferenceJson(written, &error);
  require(again.has_value(), "a written preference file does not read");
  require(sameValues(*values, *again), "a preference changes kind or value when written");
  require(platform::writePreferenceJson(*again) == written, "a preference file writes twice");

  // The store reads the same file, and every typed read of every key answers.
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("prefs.json"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.write(bytes);
  }
  auto store = std::make_shared<platform::PreferenceStore>(path);
  const platform::Preferences prefs(store);
  for (const QString& key : store->keys()) {
    (void)plovix::prefs::readInt(prefs, key, 0);
    (void)plovix::prefs::readBool(prefs, key, false);
    (void)plovix::prefs::readString(prefs, key, QString());
    (void)plovix::prefs::readStringList(prefs, key, {});
  }
}

void checkFilterStore(std::string_view input) {
  quiet();
  kg::JsonValue json;
  try {
    json = kg::parseJson(input);
  } catch (const std::runtime_error&) {
    return;
  }
  // The filter readers refuse a wrong kind or shape as runtime errors and a
  // missing or unknown enum value as an argument error.
  try {
    const auto filter = plovix::TimelineFilter::fromJson(json);
    require(plovix::TimelineFilter::fromJson(filter.toJson()) == filter,
            "a timeline filter does not read back as written");
  } catch (const std::runtime_error&) {
  } catch (const plovix::FilterArgumentError&) {
  }
  try {
    const auto active = plovix::ActiveTimelineFilter::fromJson(json);
    require(plovix::ActiveTimelineFilter::fromJson(active.toJson()) == active,
            "an active filter does not read back as written");
  } catch (const std::runtime_error&) {
  } catch (const plovix::FilterArgumentError&) {
  }
}

void checkTabConfiguration(std::string_view input) {
  quiet();
  const QString text = QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size()));
  try {
    const auto config = plovix::HomeTabConfiguration::fromJson(text);
    const auto again =
        plovix::HomeTabConfiguration::fromJson(QString::fromStdString(config.toJson()));
    require(again == config, "a tab configuration does not read back as written");
    for (const auto& entry : config.entries)
      require(entry.name.size() <= plovix::kMaxStoredNameLength, "a tab name over the limit");
  } catch (const std::runtime_error&) {
  }
  try {
    const auto zul = plovix::HomeTabConfigurationZul::fromJson(text);
    require(plovix::HomeTabConfigurationZul::fromJson(QString::fromStdString(zul.toJson())) == zul,
            "a tab configuration does not read back as written");
  } catch (const std::runtime_error&) {
  }
}

}  // namespace fuzzing
