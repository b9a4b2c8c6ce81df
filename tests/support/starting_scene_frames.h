#pragma once

// The pictures the program should show after 0, 1, 2 ... ticks, rendered in
// this process by the same world and renderer on this machine's GL, in a
// window of its own: what the tests that run the real program compare its
// window with. Needs GLUT and an X display.

#include <GL/glut.h>
#include <GL/glx.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/support/glut_window.h"
#include "tests/support/image.h"
#include "world/random.h"
#include "world/world.h"

// Draws the starting scene after each tick from 0 to `ticks`, in an 800 x 600
// window titled `title`, and hands each frame, top row first, to
// use(image, tick). The window is taken off the screen before it goes:
// GLUT would take it down only in its event loop, which nothing here runs,
// and left under another program's window its stale pixels would show
// through until that program's first frame.
template <typename Use>
void drawStartingSceneFrames(int ticks, const char* title, Use use) {
  constexpr int kWidth = 800;
  constexpr int kHeight = 600;
  const int window = createGlutWindow(title, false);

  World world;
  world.setUpRendering();
  randomState = 1;  // as at the program's start
  world.populate();
  world.reshape(kWidth, kHeight);

  Image image{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 3)};
  std::vector<std::uint8_t> bottomUp(image.rgb.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int tick = 0; tick <= ticks; ++tick) {
    world.draw();
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    for (int y = 0; y < kHeight; ++y) {
      std::copy_n(&bottomUp[std::size_t(kHeight - 1 - y) * kWidth * 3], kWidth * 3,
                  &image.rgb[std::size_t(y) * kWidth * 3]);
    }
    use(image, tick);
    world.advance();
  }
  Display* display = glXGetCurrentDisplay();
  XUnmapWindow(display, glXGetCurrentDrawable());
  XSync(display, False);
  glutDestroyWindow(window);
}
