#pragma once
// Start-up: the steps before the first screen, in order, and the window's
// first size and position.

#include "platform/window/window_control.h"

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace plovix {

// 800 x 980 when the window is at least as wide as high; else it stays.
// Either way no larger than `available`, the screen's area free of panels,
// so every edge of the window can be reached; an empty one bounds nothing.
QSize startupWindowSize(QSizeF current, QSize available = {});
platform::WindowOptions startupWindowOptions(QSize size);
// Sizes, centres, titles, shows and focuses the window.
void applyStartupGeometry(platform::WindowControl& control);

struct StartUpStep {
  QString name;
  std::function<void()> run;
};

// Runs the steps in order; the first failure stops the rest, is handed to
// `onError` with its text and gives status 1. A step that ends in the
// user's choice to quit (QuitAtStart) stops the rest quietly: status 2.
constexpr int kStartUpQuit = 2;
int runStartUp(const std::vector<StartUpStep>& steps,
               const std::function<void(const QString&)>& onError);

}  // namespace plovix
