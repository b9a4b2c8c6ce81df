// Balls: 53 spheres colliding elastically in a turning wire-frame cube.

#include "render/glut.h"

#include "app/shell.h"
#include "app/window_identity.h"
#include "world/world.h"

int main(int argc, char** argv) {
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
