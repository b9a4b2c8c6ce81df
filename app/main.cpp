// Balls: 53 spheres colliding elastically in a turning wire-frame cube.

#include <cstdio>
#include <cstring>

#include "render/glut.h"

#include "app/shell.h"
#include "app/window_identity.h"
#include "world/world.h"

namespace {

const char kHelp[] =
    "usage: balls [GLUT options] [--help] [--version]\n"
    "\n"
    "Opens a window of 53 balls colliding in a turning cube; drag with a mouse\n"
    "button held to turn it further. The same world without a display is\n"
    "balls-sim.\n"
    "\n"
    "  --help     print this help\n"
    "  --version  print the version\n"
    "\n"
    "Any other command line goes to GLUT, which takes options such as\n"
    "-display NAME and -sync.\n";

// Prints a fixed text, as balls-sim does for the same two options.
int print(const char* text) {
  if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0 && std::ferror(stdout) == 0)
    return 0;
  std::fputs("balls: cannot write the output\n", stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Each of these, as the whole command line, is answered before GLUT opens
  // the display, so it needs none; anything else goes to GLUT as it is.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return print(kHelp);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    return print("balls " BALLS_VERSION "\n");

  // GLUT takes its own options (such as -display); the program has none.
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
  glutInitWindowSize(800, 600);
  glutInitWindowPosition(100, 100);
  glutCreateWindow("Balls");  // its GL context is now current
  identifyWindow();

  theWorld = new World;
  theWorld->setUpRendering();
  theWorld->populate();

  glutDisplayFunc(onDisplay);
  glutMotionFunc(onMotion);
  glutReshapeFunc(onReshape);
  armTimer();
  glutMainLoop();

  // GLUT normally ends the process itself when the window is closed.
  delete theWorld;
  theWorld = nullptr;
  return 0;
}
