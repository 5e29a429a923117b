#pragma once
// The video controller over libVLC 3. Frames are decoded into memory and
// handed to the UI thread as images; the engine's events are marshalled to
// the UI thread; a disposed player is stopped and released on a worker.

#include "platform/video/video_controller.h"

#include <QStringList>

#include <utility>

namespace platform {

class Clock;

// Arguments of the one engine instance, set before the first controller is
// made (tests pass "--aout=dummy").
void setVlcEngineArguments(QStringList arguments);
// False when the engine cannot start here (no library plugins found).
bool vlcEngineAvailable();

// Of the headers only "Referer" is applied, as the stream's HTTP referrer.
VideoControllerPtr createVlcVideoController(const QString& url, const VideoHeaders& headers,
                                            Clock* clock = nullptr);

// Waits until every player released so far has been let go (tests, exit).
void waitForVlcReleases();

// The size frames are drawn at: the video's own, scaled down with its
// proportions to fit 1920 by 1920 (a portrait video too), never zero.
std::pair<unsigned, unsigned> fittedFrameSize(unsigned width, unsigned height);

}  // namespace platform
