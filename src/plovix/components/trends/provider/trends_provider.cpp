/*
 * Fetches the current trends and publishes them as a loading, data or error state. The stored
 * preference passes from one provider, which holds its text, to a second, which parses it, and on
 * to a third, which creates a notifier for the location and starts its load. The load asks the API
 * client for the guide and lets trendsOf pick the trends out of the answer.
 */
#include "plovix/components/trends/provider/trends_provider.h"

#include "ketrion/ketrion.h"
#include "ketrion_generated/model/guide_add_entries_instruction.h"
#include "ketrion_generated/model/guide_add_entries_instruction_add_entries.h"
#include "ketrion_generated/model/guide_response.h"
#include "ketrion_generated/model/guide_timeline_data.h"
#include "ketrion_generated/model/guide_timeline_entry.h"
#include "ketrion_generated/model/guide_timeline_entry_content.h"
#include "ketrion_generated/model/guide_timeline_item.h"
#include "ketrion_generated/model/guide_timeline_module.h"
#include "ketrion_generated/model/guide_timeline_module_item.h"
#include "ketrion_generated/model/guide_trend.h"
#include "ketrion_generated/model/guide_trend_timeline_item_content.h"
#include "platform/async/lifetime.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/core/preferences/preferences_provider.h"

#include <chrono>
#include <exception>
#include <stdexcept>

namespace plovix {

using platform::state::Ref;

const platform::state::StateNotifierProvider<TrendsLocationPreferencesNotifier>
    trendsLocationPreferencesProvider(
        [](const Ref& ref) {
          const auto prefs = ref.watch(*preferencesProvider(QString()));
          return std::make_shared<TrendsLocationPreferencesNotifier>(
              TrendsLocationPreferences(prefs.getString(QStringLiteral("trendsLocation"), {})));
        },
        {QStringLiteral("TrendsLocationPreferences")});

const platform::state::Provider<TrendsLocationData> userTrendsLocationProvider(
    [](const Ref& ref) {
      const QString stored = ref.watch(trendsLocationPreferencesProvider).trendsLocationData();
      // Empty text is the default used when the key has no value, so it leads to worldwide without
      // a warning; text that fails to parse is logged first.
      if (stored.isEmpty()) return TrendsLocationData::worldwide();
      try {
        return TrendsLocationData::fromJson(stored);
      } catch (const std::exception&) {
        platform::Logger::get(QStringLiteral("CustomTrendsLocationProvider"))
            .warning(QStringLiteral("the stored trends location cannot be read; using worldwide"),
                     std::current_exception());
        return TrendsLocationData::worldwide();
      }
    },
    {QStringLiteral("CustomTrendsLocationProvider")});

// Walks instructions, entries and module items, where each level may be missing. A gap skips only
// its own branch, so a guide without trends gives an empty list and no error. The shared pointers
// in the result keep the trends alive after the response is gone.
QList<GuideTrendPtr> trendsOf(const ketrion_generated::GuideResponse& guide) {
  QList<GuideTrendPtr> out;
  const auto& timeline = guide.timeline();
  if (!timeline || !timeline->instructions()) return out;
  for (const auto& instruction : *timeline->instructions()) {
    if (!instruction || !instruction->addEntries() || !instruction->addEntries()->entries())
      continue;
    for (const auto& entry : *instruction->addEntries()->entries()) {
      // The id is optional; comparing it with an optional string makes an entry without an id
      // simply not match.
      if (!entry || entry->entryId() != std::optional<std::string>("trends")) continue;
      if (!entry->content() || !entry->content()->timelineModule()) continue;
      for (const auto& item : entry->content()->timelineModule()->items()) {
        if (!item || !item->item() || !item->item()->content()) continue;
        if (const auto& trend = item->item()->content()->trend()) out.append(trend);
      }
    }
  }
  return out;
}

QCoro::Task<void> TrendsNotifier::load() {
  // Taken before the first suspension, because the notifier may be gone by the time an await
  // resumes. After that, members may be used only once this has been checked.
  auto alive = ticket();
  log().fine(QStringLiteral("finding trends for ") + location_.name());
  setState(TrendsState::loading());
  std::exception_ptr failure;
  try {
    auto pending = ref_.readFuture(twitterApiV3ProviderSync);
    // Only locals are used between the two awaits, so a single check before setState is enough.
    const ketrion::KetrionClient client = co_await pending;
    auto call = client.getV20GetApi().getGuide();
    const auto response = co_await call;
    if (!alive) co_return;
    const auto guide = response.data();
    // An answer without a guide ends in the error state, unlike a guide without trends, which is
    // data with an empty list.
    if (!guide) throw std::runtime_error("the guide answer holds no guide");
    setState(TrendsState::data(trendsOf(*guide)));
  } catch (...) {
    // Only records the exception: an await can also throw after the notifier is gone, so the check
    // below decides whether the failure may be logged and published.
    failure = std::current_exception();
  }
  if (failure && alive) {
    log().warning(QStringLiteral("requesting trends failed"), failure);
    setState(TrendsState::error(failure));
  }
}

const platform::state::StateNotifierProvider<TrendsNotifier> trendsProvider(
    [](const Ref& ref) {
      ref.cacheFor(std::chrono::seconds(300));
      auto notifier = std::make_shared<TrendsNotifier>(ref, ref.watch(userTrendsLocationProvider));
      // A QCoro task starts running when it is called, so the load proceeds without being awaited,
      // and a failed request shows up as an error state.
      notifier->load();
      return notifier;
    },
    {QStringLiteral("TrendsProvider"), true});

}  // namespace plovix
