// Balls in a web browser: the desktop program's start-up on a canvas, with
// one session (world/session.h) that owns what the page runs. GLUT
// (Emscripten's) runs the timer and the repaint; the page hands the
// program the pointer's drags (in CSS pixels), the keys' commands and the
// canvas's size (page.js), and reads what it shows from a snapshot in the
// module's memory (page_state.h), which the program writes after every tick
// and every command. The timer here is the page's own: it ticks the session,
// draws, writes the snapshot and tells the page (ballsTicked), once a tick.
// The lab's commands are in lab.cpp.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/shell.h"
#include "render/glut.h"
#include "web/lab.h"
#include "web/page_session.h"
#include "web/page_state.h"
#include "world/scene.h"
#include "world/session.h"
#include "world/world.h"

// In page_hooks.js.
extern "C" void ballsCanvasReady();
extern "C" void ballsNoWebGL();
extern "C" void ballsTicked(double start, double end);

namespace {

// The page keeps every tick's exchanges and totals: the lab lists the one
// and graphs the other; and the copies that the lab's step back replays
// from (room of at most 4 MB, taken once, at the first scene).
Session session(Session::Keeps{true, true, true});
PageState state;

// For the tests only: "--hold N" shows the starting scene after N ticks and
// stops there: no timer runs, and a step moves it on.
bool held = false;
unsigned long long heldTicks = 0;

// A tick armed and not yet run: never two.
bool timerArmed = false;

std::int32_t address(const void* pointer) {
  return std::int32_t(reinterpret_cast<std::uintptr_t>(pointer));
}

bool runs() {
  return !held && !session.paused() && !session.seeking();
}

void armTick();

// The page's tick: as the desktop's timer (app/shell.cpp), one tick of the
// world and its frame, drawn here and now, then the next armed after that
// work; then the snapshot written and the page told. Paused since it was
// armed, it does nothing and arms nothing: resuming arms it again.
void onPageTimer(int /*value*/) {
  timerArmed = false;
  if (!runs()) return;
  const double start = emscripten_get_now();
  session.tick();
  onDisplay();
  armTick();
  state.write(session);
  ballsTicked(start, emscripten_get_now());
}

// The desktop's 40 ms (kTickMilliseconds) times the lab's slowdown: the
// same ticks, further apart.
void armTick() {
  if (timerArmed || !runs()) return;
  timerArmed = true;
  glutTimerFunc(kTickMilliseconds * unsigned(session.slowdown()), onPageTimer, 0);
}

// The start, in steps of a task each, so that no step keeps the browser
// busy for long: the page draws and answers between them. Each step
// schedules the next; the first frame comes after the last.

// The first frame is drawn, and the timer runs.
void startRunning(void*) {
  armTick();
  glutMainLoop();
}

// The GL context exists and the world is made: the page hands reshape the
// canvas's size and starts its own part (page.js).
void startPage(void*) {
  ballsCanvasReady();
  emscripten_async_call(startRunning, nullptr, 0);
}

// The renderer's GL objects (its shaders and meshes), the session's world,
// and for the tests the ticks to hold at.
void setUpWorld(void*) {
  theWorld = &session.view();
  theWorld->setUpRendering();
  startPageScene(Scene{});
  glutDisplayFunc(onDisplay);
  if (held) session.runToward(heldTicks, heldTicks);
  // What never changes.
  state.layoutText = address(PageState::kLayoutText);
  state.sceneKeys = address(sceneKeysText());
  state.sceneRoom = address(sceneTextRoom());
  state.write(session);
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

Session& pageSession() {
  return session;
}

void startPageScene(const Scene& scene) {
  session.start(scene);
  state.reserveFor(session.world().balls.size());
}

void pageChanged() {
  armTick();
  state.write(session);
  if (!runs() && !session.seeking()) glutPostRedisplay();
}

int main(int argc, char** argv) {
  glutInit(&argc, argv);
  // Multisampling: the smoothest edges WebGL has for the cube's lines.
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH | GLUT_MULTISAMPLE);
  // No glutInitWindowSize: the page has sized the canvas to its place on
  // the screen already, so that the context is made once at that size.
  // The page passes a hold of 0 ... 10^9 ticks only (page.js).
  held = argc == 3 && std::strcmp(argv[1], "--hold") == 0;
  if (held) heldTicks = std::strtoull(argv[2], nullptr, 10);
  // main returns at once; the runtime stays, and the steps above run.
  emscripten_async_call(createWindow, nullptr, 0);
  return 0;
}

extern "C" {

// The snapshot, whose first field is the address of its layout
// (PageState::kLayoutText), which the page reads once.
EMSCRIPTEN_KEEPALIVE const PageState* ballsState() {
  return &state;
}

// A pointer event with a button held, in CSS pixels from the canvas's top
// left, so that a drag turns the view as far on every pixel density.
EMSCRIPTEN_KEEPALIVE void ballsMotion(int x, int y) {
  onMotion(x, y);
  pageChanged();
}

// A key's turn of the view: the same turn as a drag by dx, dy pixels
// (previous minus new position), through the world's own turn, without the
// drag's recorded position, so that the next drag goes on as before.
EMSCRIPTEN_KEEPALIVE void ballsTurn(int dx, int dy) {
  theWorld->turn(dx, dy);
  pageChanged();
}

// Running (0) or paused (1). Resuming arms the timer, so that the next tick
// comes 40 ms on, the one after the shown one; a far tick being sought is
// let go where it is.
EMSCRIPTEN_KEEPALIVE void ballsSetPaused(int paused) {
  if (!paused) session.cancelSeek();
  session.setPaused(paused != 0);
  pageChanged();
}

// One tick, as the timer's, and its frame, for a page that is paused (or
// held): the timer is not armed, so the ticks stay stopped.
EMSCRIPTEN_KEEPALIVE void ballsStep() {
  if (session.seeking() || !(held || session.paused())) return;
  session.tick();
  pageChanged();
}

// 1, 2, 4 or 8 times the demo's time between ticks, from the next tick on.
EMSCRIPTEN_KEEPALIVE void ballsSetSpeed(int slowdown) {
  session.setSlowdown(slowdown);
  pageChanged();
}

// The canvas's drawing buffer changed size; shown again at once.
EMSCRIPTEN_KEEPALIVE void ballsReshape(int width, int height) {
  onReshape(width, height);
  glutPostRedisplay();
  state.write(session);
}

// The browser gave back a lost WebGL context, with none of the renderer's
// GL objects and none of its state: made again, as at the start, with the
// projection of the size the world keeps, and shown.
EMSCRIPTEN_KEEPALIVE void ballsRestoreGraphics() {
  theWorld->setUpRendering();
  onReshape(theWorld->viewWidth, theWorld->viewHeight);
  glutPostRedisplay();
}
}
