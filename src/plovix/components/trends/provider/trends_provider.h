#pragma once
// The current trends: the trend module of the service's guide. The stored
// location names the request in the log and makes a new notifier when it
// changes; the guide request is the same for every location.

#include "platform/logging/logger.h"
#include "platform/state/async_value.h"
#include "platform/state/core.h"
#include "platform/state/providers.h"
#include "plovix/components/trends/model/trends_location.h"

#include <QCoroTask>
#include <QList>

#include <memory>

namespace ketrion_generated {
class GuideTrend;
class GuideResponse;
}  // namespace ketrion_generated

namespace plovix {

class TrendsLocationPreferencesNotifier
    : public platform::state::StateNotifier<TrendsLocationPreferences> {
 public:
  using StateNotifier::StateNotifier;
};

// Read once from the global key "trendsLocation"; nothing writes it yet.
extern const platform::state::StateNotifierProvider<TrendsLocationPreferencesNotifier>
    trendsLocationPreferencesProvider;
// The stored location, or worldwide when none is stored or it cannot be read.
extern const platform::state::Provider<TrendsLocationData> userTrendsLocationProvider;

using GuideTrendPtr = std::shared_ptr<const ketrion_generated::GuideTrend>;
using TrendsState = platform::state::AsyncValue<QList<GuideTrendPtr>>;

class TrendsNotifier : public platform::state::StateNotifier<TrendsState>,
                       public platform::LoggerMixin {
 public:
  TrendsNotifier(platform::state::Ref ref, TrendsLocationData location)
      : StateNotifier(TrendsState::loading()),
        ref_(std::move(ref)),
        location_(std::move(location)) {}

  QCoro::Task<void> load();
  const TrendsLocationData& location() const { return location_; }

 private:
  platform::state::Ref ref_;
  TrendsLocationData location_;
};

// The trends of the guide's entry "trends", in order.
QList<GuideTrendPtr> trendsOf(const ketrion_generated::GuideResponse& guide);

extern const platform::state::StateNotifierProvider<TrendsNotifier> trendsProvider;

}  // namespace plovix
