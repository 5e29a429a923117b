#pragma once
// The damage extension's client calls and event (its header is not installed
// here; the library is), and the test extension's button and key calls.

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

extern "C" {
using Damage = XID;
struct XDamageNotifyEvent {
  int type;
  unsigned long serial;
  Bool send_event;
  Display* display;
  Drawable drawable;
  Damage damage;
  int level;
  Bool more;
  Time timestamp;
  XRectangle area;
  XRectangle geometry;
};
Bool XDamageQueryExtension(Display*, int* eventBase, int* errorBase);
Damage XDamageCreate(Display*, Drawable, int level);
void XDamageSubtract(Display*, Damage, XserverRegion repair, XserverRegion parts);
Bool XTestFakeButtonEvent(Display*, unsigned int button, Bool isPress, unsigned long delay);
Bool XTestFakeKeyEvent(Display*, unsigned int keycode, Bool isPress, unsigned long delay);
}
