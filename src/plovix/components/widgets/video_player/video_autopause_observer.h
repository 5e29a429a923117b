#pragma once
// Pauses every registered video when a page is pushed, except the hero
// dialogs of the media views and the kit's bottom sheets.

#include "platform/state/providers.h"
#include "qel/widgets/navigator.h"

namespace plovix {

class VideoAutopauseObserver : public qel::RouteObserver {
 public:
  explicit VideoAutopauseObserver(platform::state::Ref ref) : ref_(std::move(ref)) {}
  void didPush(qel::Route* route, qel::Route* previous) override;

 private:
  platform::state::Ref ref_;
};

extern const platform::state::Provider<std::shared_ptr<VideoAutopauseObserver>>
    videoAutoPauseObserver;

}  // namespace plovix
