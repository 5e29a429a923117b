// Times wheel steps to the screen: sends a wheel step (down unless "up" is
// given) with the XTest extension where the pointer is, and waits for the X
// server to report the first damage of the screen after it. Prints one time
// in ms per step that changed the screen.
//   wheel_probe STEPS [GAP_MS] [up|down]

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <thread>

// The damage and test extensions' client calls (their headers are not
// installed here; the libraries are).
extern "C" {
using Damage = XID;
Bool XDamageQueryExtension(Display*, int* eventBase, int* errorBase);
Damage XDamageCreate(Display*, Drawable, int level);
void XDamageSubtract(Display*, Damage, XserverRegion repair, XserverRegion parts);
Bool XTestFakeButtonEvent(Display*, unsigned int button, Bool isPress, unsigned long delay);
}

namespace {

constexpr int kReportNonEmpty = 3;
using Clock = std::chrono::steady_clock;

void drain(Display* display) {
  while (XPending(display)) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

// Waits for a damage event up to `timeoutMs`; true when one came.
bool waitForDamage(Display* display, int damageEvent, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == damageEvent) return true;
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
  Damage damage = XDamageCreate(display, DefaultRootWindow(display), kReportNonEmpty);
  int missed = 0;
  for (int i = 0; i < steps; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
    XDamageSubtract(display, damage, None, None);
    XSync(display, False);
    drain(display);
    auto sent = Clock::now();
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XFlush(display);
    if (!waitForDamage(display, eventBase, 1000)) {
      ++missed;
      continue;
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
    std::printf("step_ms %.3f\n", ms);
  }
  std::printf("steps_without_change %d\n", missed);
  XCloseDisplay(display);
  return 0;
}
