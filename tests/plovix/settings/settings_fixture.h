#pragma once
// A provider container over a preference store in a temporary folder that
// counts the store's file writes and can be opened again as after a
// restart, with fake platform colours and a root navigator whose dialogs
// the tests answer.

#include "plovix/core/services/message_service.h"
#include "prefs/prefs_fixture.h"
#include "services/navigator_fake.h"

#include <QFile>

namespace plovix_test {

struct SettingsFixture : PrefsFixture {
  int writes = 0;
  std::shared_ptr<FakeNavigator> navigator = std::make_shared<FakeNavigator>();

  SettingsFixture() { reopen(); }

  // A new store object over the same file, as at the next start.
  void reopen() {
    store = std::make_shared<platform::PreferenceStore>(
        dir.filePath("prefs.json"), [this](QIODevice& file, const QByteArray& bytes) {
          ++writes;
          return file.write(bytes) == bytes.size();
        });
  }

  platform::state::ProviderContainer& start() {
    auto& c = make();
    c.read(plovix::rootNavigatorContextProvider.notifier())->setState(navigator);
    return c;
  }

  bool warnedAbout(const QString& key) const {
    for (const auto& r : records)
      if (r.level == platform::LogLevel::warning && r.message.contains(key)) return true;
    return false;
  }
};

}  // namespace plovix_test
