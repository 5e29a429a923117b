// Times wheel steps to the screen: sends a wheel step (down unless "up" is
// given) with the XTest extension where the pointer is, and waits for the X
// server to report the first damage of the screen after it that is large
// enough to be the content moving. Prints one time in ms per step that
// changed the screen.
//
// Every damaged rectangle is reported, not only the first after the region
// was emptied: a small animation (a rolling counter, a spinner) repainting
// between the emptying and the step would otherwise leave the region
// non-empty, and the step's own damage would raise no event at all. Its
// rectangles are too small to count as the step.
//
// Given BURST, each step sends that many notches at once, as a fast flick of
// a wheel does, and the screen is watched on until it has been still for
// 200 ms: "step_ms" is the time to its first change, and each later frame
// prints "frame_gap_ms", its time since the one before (changes within 3 ms
// are one frame).
//   wheel_probe STEPS [GAP_MS] [up|down] [BURST]

#include "x_damage.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <thread>

namespace {

constexpr int kReportRawRectangles = 0;
// A step moves the content by at least a band this tall across a view this
// wide; a counter's digit or a spinner is smaller.
constexpr int kMinSide = 100;
using Clock = std::chrono::steady_clock;

void drain(Display* display) {
  while (XPending(display)) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

// Waits for damage of at least kMinSide by kMinSide up to `timeoutMs`;
// true when it came.
bool waitForDamage(Display* display, int damageEvent, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != damageEvent) continue;
      const XRectangle& area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
      if (area.width >= kMinSide && area.height >= kMinSide) return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  int steps = argc > 1 ? std::atoi(argv[1]) : 200;
  int gapMs = argc > 2 ? std::atoi(argv[2]) : 60;
  const unsigned int button = argc > 3 && std::strcmp(argv[3], "up") == 0 ? 4 : 5;
  const int burst = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
    std::fprintf(stderr, "no damage extension\n");
    return 1;
  }
  Damage damage = XDamageCreate(display, DefaultRootWindow(display), kReportRawRectangles);
  int missed = 0;
  for (int i = 0; i < steps; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
    XDamageSubtract(display, damage, None, None);
    XSync(display, False);
    drain(display);
    auto sent = Clock::now();
    for (int n = 0; n < burst; ++n) {
      XTestFakeButtonEvent(display, button, True, CurrentTime);
      XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    XFlush(display);
    if (!waitForDamage(display, eventBase, 1000)) {
      ++missed;
      continue;
    }
    auto changed = Clock::now();
    double ms = std::chrono::duration<double, std::milli>(changed - sent).count();
    std::printf("step_ms %.3f\n", ms);
    if (burst > 1) {
      // What the flick moves after its first frame, to its end.
      // Rectangles of one frame come within a few ms: one frame.
      while (waitForDamage(display, eventBase, 200)) {
        auto at = Clock::now();
        if (at - changed < std::chrono::milliseconds(3)) continue;
        std::printf("frame_gap_ms %.3f\n",
                    std::chrono::duration<double, std::milli>(at - changed).count());
        changed = at;
      }
    }
  }
  std::printf("steps_without_change %d\n", missed);
  XCloseDisplay(display);
  return 0;
}
