/*
 * Edits the stored mute keywords and publishes them as state. Each edit other than removeAll()
 * starts from a fresh read of the store, and all of them go through save(), which writes and then
 * reads back. The slower-looking edits put up the loading overlay and close it before their toast.
 */
#include "plovix/components/list/provider/mute_keywords_provider.h"

#include "platform/prefs/preferences.h"
#include "plovix/components/list/provider/local_services.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/services/message_service.h"

namespace plovix {

using platform::state::Ref;

// The base is initialised before ref_, so ref is still whole when the keywords are read and is
// moved only afterwards.
MuteKeywordsNotifier::MuteKeywordsNotifier(Ref ref)
    : StateNotifier(readMuteKeywords(ref.read(*preferencesProvider(QString())))),
      ref_(std::move(ref)) {}

platform::Preferences MuteKeywordsNotifier::prefs() const {
  return ref_.read(*preferencesProvider(QString()));
}

void MuteKeywordsNotifier::save(const QStringList& keywords) {
  auto p = prefs();
  if (!saveMuteKeywords(p, keywords)) {
    log().warning(QStringLiteral("mute keywords not saved"));
    ref_.read(messageServiceProvider).showText(QStringLiteral("unable to save the mute keywords"));
  }
  // Runs after a failed write too, so the state goes back to what the store holds.
  setState(readMuteKeywords(p));
}

QCoro::Task<bool> MuteKeywordsNotifier::add(QString text) {
  if (text.isEmpty()) co_return false;
  // Taken before the wait: the notifier may be gone afterwards, and then ref_ must not be touched.
  auto alive = ticket();
  showLocalListsLoading(ref_, QString());
  // With "a" stored, adding "b,c" passes two entries to save(), and the read back gives a, b and
  // c.
  save(readMuteKeywords(prefs()) << text);
  auto close = closeLocalListsLoading(ref_);
  co_await close;
  if (alive) showLocalListsToast(ref_, QStringLiteral("Add Success"));
  co_return true;
}

void MuteKeywordsNotifier::remove(const QString& keyword) {
  QStringList stored = readMuteKeywords(prefs());
  // Takes out the first match alone: a, b, a without a leaves b, a.
  stored.removeOne(keyword);
  save(stored);
  showLocalListsToast(ref_, QStringLiteral("Delete Success"));
}

QCoro::Task<void> MuteKeywordsNotifier::removeAll() {
  auto alive = ticket();
  showLocalListsLoading(ref_, QString());
  save({});
  auto close = closeLocalListsLoading(ref_);
  co_await close;
  if (alive) showLocalListsToast(ref_, QStringLiteral("Remove All Success"));
}

QCoro::Task<void> MuteKeywordsNotifier::addAll(MuteList list) {
  auto alive = ticket();
  showLocalListsLoading(ref_, QString());
  save(readMuteKeywords(prefs()) + list.keywords());
  auto close = closeLocalListsLoading(ref_);
  co_await close;
  if (alive) showLocalListsToast(ref_, QStringLiteral("Add Success"));
}

const platform::state::StateNotifierProvider<MuteKeywordsNotifier> muteKeywordsProvider(
    [](const Ref& ref) { return std::make_shared<MuteKeywordsNotifier>(ref); },
    {QStringLiteral("MuteKeywordsProvider"), true});

}  // namespace plovix
