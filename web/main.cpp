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
#include "world/motion_totals.h"
#include "world/world.h"
#include "world/world_hash.h"

// In page_hooks.js.
extern "C" void ballsCanvasReady();
extern "C" void ballsNoWebGL();

namespace {

// For the tests only: "--hold N" shows the starting scene after N ticks and
// stops there.
bool held = false;
unsigned long long heldTicks = 0;

// The start, in steps of a task each, so that no step keeps the browser
// busy for long: the page draws and answers between them. Each step
// schedules the next; the first frame comes after the last.

// The first frame is drawn, and the timer runs.
void startRunning(void*) {
  if (!held) armTimer();
  glutMainLoop();
}

// The GL context exists and the world is made: the page hands reshape the
// canvas's size and starts its own part (page.js).
void startPage(void*) {
  ballsCanvasReady();
  emscripten_async_call(startRunning, nullptr, 0);
}

// The renderer's GL objects (its shaders and meshes), the world's balls, and
// for the tests the ticks to hold at.
void setUpWorld(void*) {
  theWorld = new World;
  theWorld->setUpRendering();
  theWorld->populate();
  glutDisplayFunc(onDisplay);
  for (unsigned long long tick = heldTicks; tick > 0; --tick) theWorld->advance();
  emscripten_async_call(startPage, nullptr, 0);
}

// The WebGL context, at the size the page has given the canvas: the
// browser's slowest single step of the start.
void createWindow(void*) {
  if (glutCreateWindow("Balls") == 0) {
    ballsNoWebGL();
    return;
  }
  emscripten_async_call(setUpWorld, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  glutInit(&argc, argv);
  // Multisampling: the smoothest edges WebGL has for the cube's lines.
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH | GLUT_MULTISAMPLE);
  // No glutInitWindowSize: the page has sized the canvas to its place on
  // the screen already, so that the context is made once at that size.
  held = argc == 3 && std::strcmp(argv[1], "--hold") == 0;
  if (held) heldTicks = std::strtoull(argv[2], nullptr, 10);
  // main returns at once; the runtime stays, and the steps above run.
  emscripten_async_call(createWindow, nullptr, 0);
  return 0;
}

extern "C" {

// A pointer event with a button held, in CSS pixels from the canvas's top
// left, so that a drag turns the view as far on every pixel density.
EMSCRIPTEN_KEEPALIVE void ballsMotion(int x, int y) {
  onMotion(x, y);
}

// A key's turn of the view: the same turn as a drag by dx, dy pixels
// (previous minus new position), through the world's own turn, without the
// drag's recorded position, so that the next drag goes on as before.
EMSCRIPTEN_KEEPALIVE void ballsTurn(int dx, int dy) {
  theWorld->turn(dx, dy);
}

// One tick of the world, as the timer's, and its frame, for a page that is
// paused: the timer is not armed, so the ticks stay stopped.
EMSCRIPTEN_KEEPALIVE void ballsStep() {
  theWorld->advance();
  glutPostRedisplay();
}

// The canvas's drawing buffer changed size; shown again at once.
EMSCRIPTEN_KEEPALIVE void ballsReshape(int width, int height) {
  onReshape(width, height);
  glutPostRedisplay();
}

// A frame of the world as it is, for a view turned while no tick runs.
EMSCRIPTEN_KEEPALIVE void ballsRedraw() {
  glutPostRedisplay();
}

// The browser gave back a lost WebGL context, with none of the renderer's
// GL objects and none of its state: made again, as at the start, with the
// projection of the size the world keeps, and shown.
EMSCRIPTEN_KEEPALIVE void ballsRestoreGraphics() {
  theWorld->setUpRendering();
  onReshape(theWorld->viewWidth, theWorld->viewHeight);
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

// The world's totals of kinetic energy and momentum (axis 0, 1 or 2: x, y
// or z) now, read from the balls as the world computes them.
EMSCRIPTEN_KEEPALIVE double ballsKineticEnergy() {
  return MotionTotals::of(theWorld->balls).kineticEnergy;
}

EMSCRIPTEN_KEEPALIVE double ballsMomentum(int axis) {
  const Vector3 momentum = MotionTotals::of(theWorld->balls).momentum;
  return axis == 0 ? momentum.x : axis == 1 ? momentum.y : momentum.z;
}
}
