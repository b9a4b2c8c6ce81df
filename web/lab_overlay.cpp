// The lab's overlay (lab_overlay.h): the page's command that turns its
// kinds on and off.

#include "web/lab_overlay.h"

#include <emscripten/emscripten.h>

#include "render/glut.h"
#include "web/page_session.h"
#include "world/session.h"

namespace {
LabOverlay overlay;
}  // namespace

const LabOverlay& labOverlay() {
  return overlay;
}

// The kinds on, a bit each (LabOverlay::Kind), and the frame drawn again.
// The session keeps the balls' paths only while a path is shown: a tick
// records nothing for them otherwise. Turned on, a path starts at the tick
// shown (or at tick 0 of a scene started or opened after).
extern "C" EMSCRIPTEN_KEEPALIVE void ballsSetOverlay(unsigned kinds) {
  overlay.kinds = kinds & LabOverlay::kAll;
  const bool paths = overlay.has(LabOverlay::kPaths | LabOverlay::kPathsAll);
  if (paths != pageSession().keepsPaths()) pageSession().keepPaths(paths);
  pageChanged();
  glutPostRedisplay();  // at once, running or not
}
