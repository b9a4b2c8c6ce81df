// Balls in a web browser: the desktop program's start-up on a canvas. GLUT
// (Emscripten's) runs the timer and the repaint; the page hands the
// callbacks the pointer's drags and the canvas's size (page.js), and reads
// the state it shows under the canvas through the functions below.

#include <emscripten/emscripten.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/shell.h"
#include "render/glut.h"
#include "world/world.h"
#include "world/world_hash.h"

// In page_hooks.js.
extern "C" void ballsCanvasReady();

int main(int argc, char** argv) {
  glutInit(&argc, argv);
  // Multisampling: the smoothest edges WebGL has for the cube's lines.
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH | GLUT_MULTISAMPLE);
  glutInitWindowSize(800, 600);
  glutCreateWindow("Balls");

  theWorld = new World;
  theWorld->setUpRendering();
  theWorld->populate();
  glutDisplayFunc(onDisplay);

  // For the tests only: "--hold N" shows the starting scene after N ticks
  // and stops there.
  const bool held = argc == 3 && std::strcmp(argv[1], "--hold") == 0;
  if (held) {
    for (unsigned long long tick = std::strtoull(argv[2], nullptr, 10); tick > 0; --tick) {
      theWorld->advance();
    }
  }
  ballsCanvasReady();
  if (!held) armTimer();
  glutMainLoop();
  return 0;
}

extern "C" {

// A pointer event with a button held, in canvas pixels from the top left.
EMSCRIPTEN_KEEPALIVE void ballsMotion(int x, int y) {
  onMotion(x, y);
}

// The canvas's drawing buffer changed size; shown again at once.
EMSCRIPTEN_KEEPALIVE void ballsReshape(int width, int height) {
  onReshape(width, height);
  glutPostRedisplay();
}

EMSCRIPTEN_KEEPALIVE float ballsAngleX() {
  return theWorld->angleX;
}

EMSCRIPTEN_KEEPALIVE float ballsAngleY() {
  return theWorld->angleY;
}

// The window's size as the world last stored it.
EMSCRIPTEN_KEEPALIVE int ballsViewWidth() {
  return theWorld->viewWidth;
}

EMSCRIPTEN_KEEPALIVE int ballsViewHeight() {
  return theWorld->viewHeight;
}

// balls-sim --hash's hash of the state now, as 16 hex digits.
EMSCRIPTEN_KEEPALIVE const char* ballsHash() {
  static char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, hashWorld(*theWorld));
  return text;
}
}
