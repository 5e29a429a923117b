/*
 * Turns trouble with storage into text on a snack bar. A notice is logged and queued, then shown
 * at once if the root navigator context exists; if not, it stays queued until that context appears
 * and the provider's listener flushes the queue. Texts shown less than four seconds ago are joined
 * to the new ones. connectStorageNotices links the preference store and the credential store to
 * this path.
 */
#include "plovix/core/preferences/storage_notices.h"

#include "platform/async/clock.h"
#include "platform/logging/logger.h"
#include "platform/secrets/credential_store.h"
#include "plovix/components/authentication/auth_preferences.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/services/message_service.h"

#include <QFileInfo>

namespace plovix {

using platform::state::Ref;

namespace {
// How long the shell shows a snack bar.
constexpr std::chrono::milliseconds kOnScreen = std::chrono::seconds(4);
}  // namespace

// The exact text is the key, so two texts that differ in one character both get through. A text
// passed straight to tell is not recorded here.
void StorageNotices::tellOnce(const QString& text) {
  if (told_.contains(text)) return;
  told_.insert(text);
  tell(text);
}

void StorageNotices::tell(const QString& text) {
  platform::Logger::get(QStringLiteral("StorageNotices")).info(text);
  held_.append(text);
  showHeld();
}

void StorageNotices::showHeld() {
  // Both early returns leave held_ untouched, so its texts wait for the next call.
  if (held_.isEmpty() || !ref_.mounted()) return;
  if (!ref_.read(rootNavigatorContextProvider)) return;
  // A snack bar replaces the one before it: what was shown a moment ago is
  // shown again with the new text, so none goes before it could be read.
  const auto now = ref_.clock().elapsed();
  // A text shown at 1 s is shown again with one told at 3 s, but not with one told at 5 s, since 4
  // s have then passed. A repeated text keeps its first time, so repeats do not prolong its stay.
  std::erase_if(recent_, [now](const Shown& s) { return now - s.at >= kOnScreen; });
  for (const QString& text : held_) recent_.push_back({text, now});
  held_.clear();
  QStringList texts;
  for (const Shown& s : recent_) texts.append(s.text);
  ref_.read(messageServiceProvider).showText(texts.join(QLatin1Char('\n')));
}

const platform::state::Provider<std::shared_ptr<StorageNotices>> storageNoticesProvider(
    [](const Ref& ref) {
      auto notices = std::make_shared<StorageNotices>(ref);
      // Ends with this build, which holds the notices.
      ref.listen(rootNavigatorContextProvider,
                 [notices](const std::shared_ptr<RootNavigatorContext>& context) {
                   if (context) notices->showHeld();
                 });
      return notices;
    },
    {QStringLiteral("StorageNoticesProvider")});

QString noticeText(const platform::PreferenceStore::Notice& notice) {
  using Kind = platform::PreferenceStore::Notice::Kind;
  using platform::FileWriteFailure;
  switch (notice.kind) {
    case Kind::cannotSave:
      switch (notice.reason) {
        case FileWriteFailure::diskFull:
          return QStringLiteral(
              "Settings cannot be saved: the disk is full. Changes last until Plovix closes.");
        case FileWriteFailure::busy:
          return QStringLiteral(
              "Settings cannot be saved: another program holds the settings file. Changes last "
              "until Plovix closes.");
        default:
          return QStringLiteral(
              "Settings cannot be saved: the settings file cannot be written. Changes last until "
              "Plovix closes.");
      }
    case Kind::damagedKept:
      // The text names just the file, without its folder.
      return QStringLiteral(
                 "The settings file was damaged. It is kept as \"%1\" and settings start afresh.")
          .arg(QFileInfo(notice.keptAs).fileName());
    case Kind::cannotRead:
      return QStringLiteral(
          "The settings file cannot be read. Settings start afresh and are not saved.");
  }
  return {};
}

QString memoryOnlySignInText() {
  return QStringLiteral("No keyring is available: the sign-in is kept only until Plovix closes.");
}

void connectStorageNotices(const platform::state::ProviderContainer& container,
                           const QStringList& earlier) {
  // Earlier texts are told before the handlers are set, so they stand ahead of what the stores
  // report through them. The handlers capture the shared pointer and so keep the notices object
  // alive.
  auto notices = container.read(storageNoticesProvider);
  for (const QString& text : earlier) notices->tell(text);
  container.read(sharedPreferencesProvider)
      ->setNoticeHandler([notices](const platform::PreferenceStore::Notice& notice) {
        notices->tell(noticeText(notice));
      });
  container.read(credentialStoreProvider)->setMemoryOnlyHandler([notices] {
    notices->tell(memoryOnlySignInText());
  });
}

}  // namespace plovix
