// The page's lab: the commands of the page (lab.js) beyond watching the
// session. It starts the session again from a scene given as text, or with
// one key's value changed, resets it, selects a ball (by its index, or by
// the pixel under the pointer, through the page renderer's own view and
// projection, within a finger's reach), sets the view, and
// opens a far tick in slices, each of at most about 16 ms, with the page
// told between them. What the lab shows (the selected ball's numbers, the
// tick's exchanges, the totals' history) is in the snapshot
// (page_state.h). It also gives the page the scene's keys, from their one
// table (world/scene_key.h), for the lab's controls.

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "render/glut.h"
#include "render/view_setup.h"
#include "sim/number_text.h"
#include "web/lab.h"
#include "web/page_session.h"
#include "web/view_matrix.h"
#include "world/scene_key.h"
#include "world/scene_text.h"
#include "world/session.h"
#include "world/world.h"

// In page_hooks.js.
extern "C" void ballsSeekMoved();
extern "C" void ballsNextSlice(void (*slice)(void*), void* argument);

namespace {

// Where the page writes a scene's text for ballsSetScene.
char sceneText[1024];
// Why the last scene could not start.
std::string error;

// How long one slice of a far tick may work, and how many ticks it runs
// between looks at the clock (about 0.3 ms of them at the page's speed).
constexpr double kSliceMilliseconds = 16;
constexpr std::uint64_t kTicksBetweenLooks = 64;

// One slice of the far tick being sought: ticks until it is reached or the
// slice's time is up. The next slice is a task of its own, so that the page
// answers input and draws its progress between them.
void runSlice() {
  Session& session = pageSession();
  const double start = emscripten_get_now();
  while (!session.seekSlice(kTicksBetweenLooks) &&
         emscripten_get_now() - start < kSliceMilliseconds - 0.5) {
  }
}

// Each seek's slices carry its number, so that a seek cancelled and
// another begun never leave two chains of slices running.
std::uintptr_t seekNumber = 0;

void nextSlice(void* number) {
  // Cancelled, a scene started, or another seek begun.
  if (!pageSession().seeking() || std::uintptr_t(number) != seekNumber) return;
  runSlice();
  if (pageSession().seeking()) ballsNextSlice(nextSlice, number);
  pageChanged();
  ballsSeekMoved();
}

// The scene's keys as JSON, from kSceneKeys, in the help's order: a list
// of [name, kind, lowest, highest, default, help, label, [choices]], where kind is
// SceneKey::Kind's value (0 whole, 1 number, 2 vector, 3 choice):
// [["sheet",0,0,7,"5","side of the sheet of small balls","Small balls, side
// of the sheet",[]],...]. Written once into room of its own: no key's text
// needs escaping, as no name, help, label or choice holds a quote or a
// backslash (tests/world/scene_key_test.cpp).
char keysText[2048];
char* keysEnd = keysText;
// Room kept for a number, and the final NUL.
char* const keysLast = keysText + sizeof keysText - 33;

void put(const char* text) {
  while (*text && keysEnd < keysLast) *keysEnd++ = *text++;
}

void putQuoted(const char* text) {
  put(",\"");
  put(text);
  put("\"");
}

void putNumber(double value) {
  put(",");
  if (keysEnd < keysLast) keysEnd = writeNumber(keysEnd, keysText + sizeof keysText, value);
}

void writeSceneKeys() {
  for (std::size_t i = 0; i < kSceneKeyCount; ++i) {
    const SceneKey& key = kSceneKeys[i];
    put(i ? ",[\"" : "[[\"");
    put(key.name);
    put("\"");
    putNumber(double(key.kind));
    putNumber(key.lowest);
    putNumber(key.highest);
    putQuoted(key.defaultText().c_str());
    putQuoted(key.help);
    putQuoted(key.label);
    put(",[");
    for (std::size_t c = 0; c < key.choiceCount; ++c) {
      put(c ? ",\"" : "\"");
      put(key.choices[c]);
      put("\"");
    }
    put("]]");
  }
  put("]");
}

}  // namespace

// The scene's keys, as writeSceneKeys gives them: written once.
const char* sceneKeysText() {
  if (keysEnd == keysText) writeSceneKeys();
  return keysText;
}

// The room for a scene's text: 1024 bytes with its final NUL.
char* sceneTextRoom() {
  return sceneText;
}

extern "C" {

// Tick 0 of the scene in the room, read once, and the starting view, with
// the pastel colours of a first start (Session::start); "" then, or why the
// scene can't start, as parseScene says in one line, with the session left
// as it was.
EMSCRIPTEN_KEEPALIVE const char* ballsSetScene() {
  Scene scene;
  error.clear();
  if (!parseScene(sceneText, scene, error)) return error.c_str();
  startPageScene(scene);
  pageChanged();
  return "";
}

// Tick 0 of the session's scene with one key's value changed to the text in
// the room (for a vector, its three numbers), judged alone by the scene
// reader and the other keys as the session's scene holds them; "" then, or
// why not, in the reader's words, with the session left as it was. So a
// value refused at one key never blocks a change of another.
EMSCRIPTEN_KEEPALIVE const char* ballsSetKey(int index) {
  error.clear();
  if (index < 0 || std::size_t(index) >= kSceneKeyCount) return "no such key";
  Scene scene = pageSession().scene();
  if (!parseSceneValue(kSceneKeys[index], sceneText, scene, error) || !scene.fits(error))
    return error.c_str();
  startPageScene(scene);
  pageChanged();
  return "";
}

// Tick 0 of the session's scene and the starting view; paused or running
// as it was.
EMSCRIPTEN_KEEPALIVE void ballsReset() {
  pageSession().reset();
  pageChanged();
}

// A far tick, opened paused: worked towards in slices, the first at once,
// the page told after each later one (ballsSeekMoved) until it is there or
// cancelled.
EMSCRIPTEN_KEEPALIVE void ballsSeek(double tick) {
  pageSession().seek(std::uint64_t(tick));
  runSlice();
  ++seekNumber;
  if (pageSession().seeking()) ballsNextSlice(nextSlice, reinterpret_cast<void*>(seekNumber));
  pageChanged();
}

// Stops a far tick at the tick reached, paused.
EMSCRIPTEN_KEEPALIVE void ballsCancelSeek() {
  pageSession().cancelSeek();
  pageChanged();
}

// The view at these angles, in degrees, as the address gives them.
EMSCRIPTEN_KEEPALIVE void ballsSetView(float x, float y) {
  World& world = pageSession().view();
  world.angleX = x;
  world.angleY = y;
  pageChanged();
}

// The ball of that index, or none for an index outside the list.
EMSCRIPTEN_KEEPALIVE void ballsSelect(int index) {
  pageSession().select(index);
  pageChanged();
  glutPostRedisplay();  // the mark, at once, running or not
}

// Selects the ball under the point (x, y) of the drawing buffer, in pixels
// from its top left: the nearest one that the ray from the eye through that
// point meets; else the one whose drawn edge is nearest the point, if it is
// within `reach` pixels of it (a finger's width: small balls are a few
// pixels across on a phone); else none. The ray and the centres are in eye
// space, through the renderer's own view matrix and the frustum of its
// projection, and a ball is drawn as a disc of its radius over its depth.
EMSCRIPTEN_KEEPALIVE void ballsPick(double x, double y, double reach) {
  const World& world = pageSession().world();
  const ViewSetup setup = ViewSetup::forWindow(world.viewWidth, world.viewHeight);
  int nearest = -1;
  int closest = -1;
  double closestGap = reach;
  if (setup.changesView && setup.hasFrustum()) {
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
    double nearestHit = 0;
    for (std::size_t i = 0; i < world.balls.size(); ++i) {
      const Ball& ball = world.balls[i];
      const ViewMatrix modelView = view.at(ball.position);
      const Vector3 centre{modelView.m[12], modelView.m[13], modelView.m[14]};
      if (centre.z >= 0) continue;  // behind the eye
      // Where along the ray it comes closest to the centre, and how close.
      const double along = dot(centre, ray) / ray.squaredLength();
      const Vector3 off = centre - ray * along;
      const double radius = ball.radius;
      const double missed = off.squaredLength();
      if (along > 0 && missed <= radius * radius) {
        // Where the ray enters the sphere, in lengths of the ray.
        const double hit = along - std::sqrt(radius * radius - missed) / rayLength;
        if (nearest < 0 || hit < nearestHit) nearest = int(i), nearestHit = hit;
        continue;
      }
      // Missed: how far the point is from the edge of the ball as drawn, in
      // the drawing buffer's pixels.
      const double depth = -centre.z;
      const double drawnX =
          ((projection.m[0] * centre.x + projection.m[8] * centre.z) / depth + 1) / 2 *
          world.viewWidth;
      const double drawnY =
          (1 - (projection.m[5] * centre.y + projection.m[9] * centre.z) / depth) / 2 *
          world.viewHeight;
      const double drawnRadius = radius * projection.m[5] * world.viewHeight / 2 / depth;
      const double gap = std::hypot(x - drawnX, y - drawnY) - drawnRadius;
      if (gap <= closestGap) closest = int(i), closestGap = gap;
    }
  }
  ballsSelect(nearest >= 0 ? nearest : closest);
}
}
