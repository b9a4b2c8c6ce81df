// desktop_frame TICKS KIND: the desktop renderer's frame of the starting
// scene after TICKS ticks, 800 x 600, as a binary PPM on stdout, rows from
// the top. KIND "scene" is the whole frame; "cube" is the cube alone, on the
// background, from which the page's test takes the pixels of the cube's
// edges to leave out. Needs an X display with GLX.

#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "world/world.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[2], "scene") != 0 && std::strcmp(argv[2], "cube") != 0)) {
    std::fputs("usage: desktop_frame TICKS scene|cube\n", stderr);
    return 2;
  }
  constexpr int kWidth = 800, kHeight = 600;
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
  glutInitWindowSize(kWidth, kHeight);
  glutCreateWindow("desktop_frame");

  World world;
  world.setUpRendering();
  world.populate();
  for (long tick = std::atol(argv[1]); tick > 0; --tick) world.advance();
  if (std::strcmp(argv[2], "cube") == 0) world.balls.clear();
  world.reshape(kWidth, kHeight);
  world.draw();

  std::vector<unsigned char> rgb(std::size_t(kWidth) * kHeight * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  std::printf("P6\n%d %d\n255\n", kWidth, kHeight);
  for (int y = kHeight - 1; y >= 0; --y)
    std::fwrite(&rgb[std::size_t(y) * kWidth * 3], 1, kWidth * 3, stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
