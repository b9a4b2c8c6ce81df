// The window's class and icon on X11, set through Xlib on the connection and
// the window that GLUT has made current. A desktop matches the window with
// balls.desktop by its class and shows the icon in its task bar and window
// switcher. GLUT maps the window as it creates it, so both are set just after
// the window is shown: window managers that read the class only at the map
// (as ICCCM allows) may not see it, while those that follow property
// changes, as the common desktops do, take it at once.

#include "app/window_identity.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// _NET_WM_ICON as it is laid out: for each size, 32 x 32 and 64 x 64, its
// width, its height and its rows of 0xAARRGGBB pixels (made from
// data/icons/balls.png by scripts/icon).
constexpr std::uint32_t kIcon[] = {
#include "data/icons/balls-argb.inc"
};

}  // namespace

void identifyWindow() {
  Display* display = glXGetCurrentDisplay();
  const Window window = glXGetCurrentDrawable();
  if (display == nullptr || window == 0) return;

  char name[] = "balls";
  XClassHint hint{name, name};  // the instance's name, and the class
  XSetClassHint(display, window, &hint);

  // Xlib takes a property of 32-bit items as an array of long.
  static unsigned long icon[std::size(kIcon)];
  std::copy(std::begin(kIcon), std::end(kIcon), icon);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(icon),
                  int(std::size(icon)));
  XFlush(display);
}
