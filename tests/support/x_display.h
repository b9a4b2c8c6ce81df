#pragma once

// A client of the X server named by DISPLAY that watches and drives another
// program's windows as a user and a window manager would: it finds them by
// title, reads their pixels and properties, resizes them, drags the pointer
// over them with XTest and asks them to close.
//
// Include it after gtest: the X headers define macros (None, Bool) that would
// clash with gtest's names.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/image.h"
#include "tests/support/wait_for.h"

class XDisplay {
 public:
  XDisplay() : display_(XOpenDisplay(nullptr)) {
    // A request about a window that has just gone (its program ended, or it
    // is not shown yet) is an error the tests handle where they make it;
    // Xlib's default handler would end the test process instead.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~XDisplay() {
    if (display_) XCloseDisplay(display_);
  }
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool isOpen() const { return display_ != nullptr; }

  // The top-level windows whose title is `title`.
  std::set<Window> windowsNamed(const std::string& title) {
    std::set<Window> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count; ++i) {
        char* name = nullptr;
        if (XFetchName(display_, children[i], &name) && name) {
          if (title == name) found.insert(children[i]);
          XFree(name);
        }
      }
      if (children) XFree(children);
    }
    return found;
  }

  // The window's title; empty if it has none.
  std::string title(Window window) {
    char* name = nullptr;
    if (!XFetchName(display_, window, &name) || !name) return {};
    std::string text = name;
    XFree(name);
    return text;
  }

  // The window's WM_CLASS: its instance's name and its class; empty if it
  // has none.
  std::pair<std::string, std::string> windowClass(Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display_, window, &hint)) return {};
    std::pair<std::string, std::string> names{hint.res_name ? hint.res_name : "",
                                              hint.res_class ? hint.res_class : ""};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return names;
  }

  // The items of the window's property `name` if it is a list of 32-bit
  // CARDINALs, such as _NET_WM_ICON; empty if it is not, or is missing.
  std::vector<std::uint32_t> cardinals(Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<std::uint32_t> items;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1 << 24, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data) {
      // Xlib hands 32-bit items over as longs.
      const auto* longs = reinterpret_cast<const unsigned long*>(data);
      if (type == XA_CARDINAL && format == 32) items.assign(longs, longs + count);
      XFree(data);
    }
    return items;
  }

  XWindowAttributes attributes(Window window) {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, window, &a);
    return a;
  }

  // Where the window's top left corner is on the screen.
  std::pair<int, int> screenOrigin(Window window) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, attributes(window).root, 0, 0, &x, &y, &child);
    return {x, y};
  }

  // The window's picture as the server shows it; all black if it cannot be
  // read.
  Image grab(Window window) {
    const XWindowAttributes a = attributes(window);
    Image image{a.width, a.height, std::vector<std::uint8_t>(std::size_t(a.width) * a.height * 3)};
    XImage* x = XGetImage(display_, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!x) return image;
    for (int y = 0; y < a.height; ++y) {
      for (int col = 0; col < a.width; ++col) {
        const unsigned long pixel = XGetPixel(x, col, y);
        std::uint8_t* p = &image.rgb[(std::size_t(y) * a.width + col) * 3];
        p[0] = std::uint8_t((pixel & x->red_mask) >> 16);
        p[1] = std::uint8_t((pixel & x->green_mask) >> 8);
        p[2] = std::uint8_t(pixel & x->blue_mask);
      }
    }
    XDestroyImage(x);
    return image;
  }

  // Resizes the window as a window manager would; true once the server has
  // given it the new size.
  bool resize(Window window, int width, int height) {
    XResizeWindow(display_, window, unsigned(width), unsigned(height));
    XSync(display_, False);
    return waitFor([&] {
      const XWindowAttributes a = attributes(window);
      return a.width == width && a.height == height;
    });
  }

  // A press at (fromX, y) in window coordinates, `steps` moves of `step`
  // pixels to the right, 10 ms apart, and the release: pointer events as a
  // real mouse makes them.
  void drag(Window window, int fromX, int y, int step, int steps) {
    const auto [originX, originY] = screenOrigin(window);
    const int screen = DefaultScreen(display_);
    XTestFakeMotionEvent(display_, screen, originX + fromX, originY + y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    for (int i = 1; i <= steps; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      XTestFakeMotionEvent(display_, screen, originX + fromX + i * step, originY + y, CurrentTime);
      XSync(display_, False);
    }
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
  }

  // The request a window manager sends when the user closes the window.
  void askToClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
  }

 private:
  Display* display_;
};
