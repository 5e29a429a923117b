#include "plovix/components/tweet/provider/app_routes.h"

namespace plovix {

using platform::state::Ref;

const platform::state::Provider<std::shared_ptr<AppRouter>> routerProvider([](const Ref&) {
  return std::shared_ptr<AppRouter>();
});

const platform::state::Provider<std::function<void(const QString&)>> shareTextProvider(
    [](const Ref&) { return std::function<void(const QString&)>(); });

const platform::state::Provider<std::function<void(const LegacyTweetData&)>>
    homeTimelineRemoveTweetProvider([](const Ref&) {
      return std::function<void(const LegacyTweetData&)>();
    });

}  // namespace plovix
