// Waits until pixels of the marker colour (255, 0, 200) are on the screen:
// the bench service paints the first tweet's avatars in it, and a floor
// window can fill itself with it. Reads the screen back once per damage
// report of the X server, not on a timer, through shared memory: read over
// the socket, a screen took the X server some 35 ms, during which the
// program under test waited for it, and so did the probe's next look. Prints "ready" once it
// watches, then "marker EPOCH_SECONDS" when enough pixels show (or "no marker" after the time-out).
// With QUIET_S, it then prints "last_change EPOCH_SECONDS" once the screen has been still that
// long; with MIN_PIXELS 0 it waits for no marker, only for the stillness. With KEY (a key's
// name, "Return"), it presses that key itself once it watches and prints "key EPOCH_SECONDS":
// a key sent by a tool started for it came some 12 ms after the tool was, that tool's own
// start-up, which no user waits for (the wheel probe sends its steps the same way).
//   first_card_probe [TIMEOUT_S] [MIN_PIXELS] [QUIET_S] [KEY]

#include "x_damage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

double epochSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

constexpr int kReportRawRectangles = 0;
constexpr int kReportNonEmpty = 3;

// Waits for a damage report up to `timeoutMs`; true when one came.
bool waitForDamage(Display* display, int damageEvent, int timeoutMs) {
  const double deadline = epochSeconds() + timeoutMs / 1000.0;
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == damageEvent) return true;
    }
    const double left = deadline - epochSeconds();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left * 1000) + 1);
  }
}

bool near(int v, int want) { return v > want - 48 && v < want + 48; }

// An X error (a window gone between the look at the tree and its read, a
// segment the server cannot reach) fails that one request instead of
// ending the probe.
bool xFailed = false;
int noteXError(Display*, XErrorEvent*) {
  xFailed = true;
  return 0;
}

// One shared segment the size of the screen, into which each window is read.
// Without it (no extension, or the server cannot attach it) windows are read
// over the socket.
struct Shared {
  XShmSegmentInfo info{};
  int width = 0, height = 0;
  bool ok = false;
  explicit Shared(Display* display) {
    width = DisplayWidth(display, DefaultScreen(display));
    height = DisplayHeight(display, DefaultScreen(display));
    if (!XShmQueryExtension(display)) return;
    info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(width) * height * 4, IPC_CREAT | 0600);
    if (info.shmid < 0) return;
    info.shmaddr = static_cast<char*>(shmat(info.shmid, nullptr, 0));
    // Gone with the last detach, even when the probe is killed.
    shmctl(info.shmid, IPC_RMID, nullptr);
    if (info.shmaddr == reinterpret_cast<char*>(-1)) return;
    info.readOnly = False;
    xFailed = false;
    ok = XShmAttach(display, &info) != 0;
    XSync(display, False);
    ok = ok && !xFailed;
  }
};

bool isMarker(unsigned long p) {
  return near(static_cast<int>((p >> 16) & 0xff), 255) &&
         near(static_cast<int>((p >> 8) & 0xff), 0) && near(static_cast<int>(p & 0xff), 200);
}

int markerPixelsOf(Display* display, Shared& shared, Window window, const XWindowAttributes& a) {
  const int w = std::min(a.width, shared.width), h = std::min(a.height, shared.height);
  if (w <= 0 || h <= 0) return 0;
  XImage* image = nullptr;
  if (shared.ok) {
    image = XShmCreateImage(display, a.visual, static_cast<unsigned>(a.depth), ZPixmap,
                            shared.info.shmaddr, &shared.info, static_cast<unsigned>(w),
                            static_cast<unsigned>(h));
    if (image && !XShmGetImage(display, window, image, 0, 0, AllPlanes)) {
      XDestroyImage(image);
      image = nullptr;
    }
  }
  if (!image)
    image = XGetImage(display, window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                      AllPlanes, ZPixmap);
  if (!image) return 0;
  int count = 0;
  // Every other pixel of every other line: a quarter of the work.
  const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
  for (int j = 0; j < h; j += 2) {
    const auto* line = reinterpret_cast<const uint32_t*>(image->data + j * image->bytes_per_line);
    for (int i = 0; i < w; i += 2)
      if (isMarker(direct ? line[i] : XGetPixel(image, i, j))) count += 4;
  }
  XDestroyImage(image);
  return count;
}

// The most marker pixels of one window shown. Each top-level window is read
// on its own: the screen's contents where a window of another depth (a
// program's translucent one) lies are not defined.
int markerPixels(Display* display, Shared& shared) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  int most = 0;
  for (unsigned int k = 0; k < count; ++k) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, children[k], &a) || a.map_state != IsViewable) continue;
    most = std::max(most, markerPixelsOf(display, shared, children[k], a));
  }
  if (children) XFree(children);
  return most;
}

// Prints the time of the last change to the screen once it has been still
// for `quiet` seconds (or at `deadline`). A line's text cursor blinking is
// no change: too thin.
void watchUntilQuiet(Display* display, int damageEvent, double quiet, double deadline) {
  Damage raw = XDamageCreate(display, DefaultRootWindow(display), kReportRawRectangles);
  XSync(display, False);
  double last = epochSeconds();
  int changes = 0;
  while (epochSeconds() - last < quiet && epochSeconds() < deadline) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != damageEvent) continue;
      const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
      if (notify.damage != raw) continue;
      if (notify.area.width >= 4 && notify.area.height >= 4 &&
          notify.area.width * notify.area.height >= 200) {
        last = epochSeconds();
        ++changes;
      }
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 20);
  }
  std::printf("last_change %.6f changes %d\n", last, changes);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const double timeout = argc > 1 ? std::atof(argv[1]) : 60;
  const int minPixels = argc > 2 ? std::atoi(argv[2]) : 300;
  const double quiet = argc > 3 ? std::atof(argv[3]) : 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  XSetErrorHandler(noteXError);
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
    std::fprintf(stderr, "no damage extension\n");
    return 1;
  }
  Shared shared(display);
  Damage damage = XDamageCreate(display, DefaultRootWindow(display), kReportNonEmpty);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  if (argc > 4) {
    const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(argv[4]));
    if (key == 0) {
      std::fprintf(stderr, "no key %s\n", argv[4]);
      return 1;
    }
    const double sent = epochSeconds();
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XFlush(display);
    std::printf("key %.6f\n", sent);
    std::fflush(stdout);
  }
  const double deadline = epochSeconds() + timeout;
  if (minPixels <= 0) {
    watchUntilQuiet(display, eventBase, quiet, deadline);
    XCloseDisplay(display);
    return 0;
  }
  // A report that came while the last one was taken: its damage is not
  // subtracted, and none comes again until it is.
  bool pending = false;
  while (epochSeconds() < deadline) {
    if (!pending && !waitForDamage(display, eventBase, 100)) continue;
    // Whatever changed since: one read of the screen per report.
    XDamageSubtract(display, damage, None, None);
    XSync(display, False);
    pending = false;
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == eventBase) pending = true;
    }
    if (markerPixels(display, shared) >= minPixels) {
      std::printf("marker %.6f\n", epochSeconds());
      std::fflush(stdout);
      if (quiet > 0) watchUntilQuiet(display, eventBase, quiet, deadline);
      XCloseDisplay(display);
      return 0;
    }
  }
  std::printf("no marker\n");
  XCloseDisplay(display);
  return 2;
}
