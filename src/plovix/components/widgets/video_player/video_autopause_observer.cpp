/*
 * Turns a route push into a pauseAll on the shared player handler, put off by a zero-delay timer.
 * The provider builds the observer with its own Ref, which leads to both the clock and the
 * handler.
 */
#include "plovix/components/widgets/video_player/video_autopause_observer.h"

#include "platform/async/clock.h"
#include "plovix/components/widgets/video_player/video_player_notifier.h"
#include "plovix/core/services/hero_dialog_route.h"
#include "qel/widgets/popup_route.h"

namespace plovix {

void VideoAutopauseObserver::didPush(qel::Route* route, qel::Route* previous) {
  RouteObserver::didPush(route, previous);
  if (qobject_cast<HeroDialogRoute*>(route) || qobject_cast<qel::BottomSheetRoute*>(route)) return;
  // After the next frame: the pushed page is on screen by then.
  auto ref = ref_;
  // The callback holds a copy of the Ref and not the observer, and mounted() skips the read if the
  // provider has ended meanwhile.
  ref_.clock().singleShot(std::chrono::milliseconds(0), [ref] {
    if (ref.mounted()) ref.read(videoPlayerHandlerProvider)->pauseAll();
  });
}

const platform::state::Provider<std::shared_ptr<VideoAutopauseObserver>> videoAutoPauseObserver(
    [](const platform::state::Ref& ref) { return std::make_shared<VideoAutopauseObserver>(ref); },
    platform::state::ProviderOptions{QStringLiteral("VideoAutopauseObserver")});

}  // namespace plovix
