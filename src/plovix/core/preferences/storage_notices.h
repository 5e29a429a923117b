#pragma once
// What the stores have to tell the user: settings that cannot be saved, a
// damaged file or entry kept aside, a sign-in kept only for this run, a
// cookie the keyring did not remove. Shown through the message service;
// what comes before the root view can show it waits for it.

#include "platform/prefs/preference_store.h"
#include "platform/state/container.h"
#include "platform/state/providers.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

namespace plovix {

class StorageNotices {
 public:
  explicit StorageNotices(platform::state::Ref ref) : ref_(std::move(ref)) {}

  // Shown once per run, however often it is told.
  void tellOnce(const QString& text);
  void tell(const QString& text);
  // Shows what waited for the root view; does nothing until it exists.
  void showHeld();

 private:
  struct Shown {
    QString text;
    std::chrono::milliseconds at;
  };
  platform::state::Ref ref_;
  QStringList held_;
  // Shown a moment ago, possibly still on screen.
  std::vector<Shown> recent_;
  QSet<QString> told_;
};

extern const platform::state::Provider<std::shared_ptr<StorageNotices>> storageNoticesProvider;

QString noticeText(const platform::PreferenceStore::Notice& notice);
// Without a keyring.
QString memoryOnlySignInText();

// Hands the notices of the preference store and of the credential store to
// `storageNoticesProvider`. The composition root calls it once, right after
// it made the container; notices raised before then are not lost, and
// `earlier` holds those of work done before the container existed.
void connectStorageNotices(const platform::state::ProviderContainer& container,
                           const QStringList& earlier = {});

}  // namespace plovix
