// The page's lab: what the page (lab.js) asks of the world beyond watching
// it. It starts the world again from a scene given as text, runs it to a
// tick, selects a ball (by its index, or by the pixel under the pointer,
// through the page renderer's own view and projection), and writes the
// selected ball's numbers and the shown tick's exchanges in the text that
// balls-sim prints. Only this file and the page's renderer know of the
// selection; the world never does.

#include <emscripten/emscripten.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <string>

#include "render/view_setup.h"
#include "sim/number_text.h"
#include "web/lab.h"
#include "web/view_matrix.h"
#include "world/exchange_log.h"
#include "world/random.h"
#include "world/scene_text.h"
#include "world/world.h"

// In app/shell.h; the page has one world, as the desktop has.
extern World* theWorld;

namespace {

int selected = -1;

// The shown tick's exchanges, as the world records them: room for every
// pair is taken when a scene starts, so that no tick allocates.
ExchangeLog exchanges;

// The last text handed to the page: read by it before the next call.
char line[512];
std::string error;

// Where the page writes a scene's text for the calls below.
char sceneText[1024];

// Appends the numbers to line from `at`, each after a comma but the first,
// in the shortest round-trip form; returns the end.
char* appendNumbers(char* at, std::initializer_list<double> numbers) {
  bool first = true;
  for (double value : numbers) {
    if (!first) *at++ = ',';
    first = false;
    at = writeNumber(at, line + sizeof line, value);
  }
  return at;
}

char* appendIndex(char* at, std::size_t value) {
  return std::to_chars(at, line + sizeof line, value).ptr;
}

}  // namespace

int selectedBall() {
  return selected;
}

extern "C" {

// The room for a scene's text: 1024 bytes with its final NUL.
EMSCRIPTEN_KEEPALIVE char* ballsSceneRoom() {
  return sceneText;
}

// Why the scene in the room can't start, as parseScene says in one line,
// or "" when it can. The world is left as it is.
EMSCRIPTEN_KEEPALIVE const char* ballsCheckScene() {
  Scene scene;
  error.clear();
  parseScene(sceneText, scene, error);
  return error.c_str();
}

// Tick 0 of the scene in the room and the starting view, with the pastel
// colours of a first start; false, and the world as it was, for a scene
// that can't start (ballsCheckScene says why). The selection stays while
// its ball is in the new scene.
EMSCRIPTEN_KEEPALIVE bool ballsReset() {
  Scene scene;
  if (!parseScene(sceneText, scene, error)) return false;
  World& world = *theWorld;
  const World fresh;
  world.angleX = fresh.angleX;
  world.angleY = fresh.angleY;
  world.balls.clear();
  randomState = 1;
  world.populate(scene);
  const std::size_t count = world.balls.size();
  exchanges.reserveFor(count);
  exchanges.count = 0;
  world.exchanges = &exchanges;
  if (selected >= int(count)) selected = -1;
  return true;
}

// The tick's start, before the world advances: the previous tick's
// exchanges are let go.
EMSCRIPTEN_KEEPALIVE void ballsTickStarts() {
  exchanges.count = 0;
}

// From where the world is, that many ticks more, with no frame.
EMSCRIPTEN_KEEPALIVE void ballsRun(unsigned ticks) {
  for (; ticks > 0; --ticks) {
    exchanges.count = 0;
    theWorld->advance();
  }
}

// The view at these angles, in degrees, as the address gives them.
EMSCRIPTEN_KEEPALIVE void ballsSetView(float x, float y) {
  theWorld->angleX = x;
  theWorld->angleY = y;
}

EMSCRIPTEN_KEEPALIVE int ballsCount() {
  return int(theWorld->balls.size());
}

EMSCRIPTEN_KEEPALIVE void ballsSelect(int index) {
  selected = index >= 0 && index < int(theWorld->balls.size()) ? index : -1;
}

EMSCRIPTEN_KEEPALIVE int ballsSelected() {
  return selected;
}

// The selected ball's radius, mass, x, y, z, vx, vy, vz and kinetic energy,
// joined by commas, each as balls-sim prints numbers; "" with none.
EMSCRIPTEN_KEEPALIVE const char* ballsSelectedText() {
  if (selected < 0) return "";
  const Ball& ball = theWorld->balls[std::size_t(selected)];
  char* at = std::to_chars(line, line + sizeof line, ball.radius).ptr;
  *at++ = ',';
  at = appendNumbers(at, {ball.mass, ball.position.x, ball.position.y, ball.position.z,
                          ball.velocity.x, ball.velocity.y, ball.velocity.z, ball.kineticEnergy()});
  *at = '\0';
  return line;
}

EMSCRIPTEN_KEEPALIVE int ballsExchangeCount() {
  return int(exchanges.count);
}

// The exchange at that place in the shown tick, as balls-sim --collisions
// prints it but for the tick: a,b,nx,ny,nz,va,vb,va_after,vb_after.
EMSCRIPTEN_KEEPALIVE const char* ballsExchangeText(int index) {
  const Exchange& e = exchanges.entries[std::size_t(index)];
  char* at = appendIndex(line, e.first);
  *at++ = ',';
  at = appendIndex(at, e.second);
  *at++ = ',';
  at = appendNumbers(at, {e.normal.x, e.normal.y, e.normal.z, e.firstBefore, e.secondBefore,
                          e.firstAfter, e.secondAfter});
  *at = '\0';
  return line;
}

// The ball under the point (x, y) of the drawing buffer, in pixels from its
// top left: the nearest one that the ray from the eye through that point
// meets, or -1. The ray and the centres are in eye space, through the
// renderer's own view matrix and the frustum of its projection.
EMSCRIPTEN_KEEPALIVE int ballsPick(double x, double y) {
  const World& world = *theWorld;
  const ViewSetup setup = ViewSetup::forWindow(world.viewWidth, world.viewHeight);
  if (!setup.changesView || !setup.hasFrustum()) return -1;
  const ViewMatrix projection = ViewMatrix::projection(setup);
  const ViewMatrix view = ViewMatrix::view(world.angleX, world.angleY);
  // The point on the near plane: normalised device coordinates, back
  // through the frustum's x and y rows.
  const double ndcX = 2 * x / world.viewWidth - 1;
  const double ndcY = 1 - 2 * y / world.viewHeight;
  const double nearPlane = ViewSetup::kNear;
  const Vector3 ray{nearPlane * (ndcX + projection.m[8]) / projection.m[0],
                    nearPlane * (ndcY + projection.m[9]) / projection.m[5], -nearPlane};
  const double rayLength = std::sqrt(ray.squaredLength());
  int nearest = -1;
  double nearestHit = 0;
  for (std::size_t i = 0; i < world.balls.size(); ++i) {
    const Ball& ball = world.balls[i];
    const ViewMatrix modelView = view.at(ball.position);
    const Vector3 centre{modelView.m[12], modelView.m[13], modelView.m[14]};
    // Where along the ray it comes closest to the centre, and how close.
    const double along = dot(centre, ray) / ray.squaredLength();
    const Vector3 off = centre - ray * along;
    const double reach = ball.radius;
    const double missed = off.squaredLength();
    if (along <= 0 || missed > reach * reach) continue;
    // Where the ray enters the sphere, in lengths of the ray.
    const double hit = along - std::sqrt(reach * reach - missed) / rayLength;
    if (nearest < 0 || hit < nearestHit) nearest = int(i), nearestHit = hit;
  }
  return nearest;
}
}
