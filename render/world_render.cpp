// The World operations that talk to OpenGL. They read the world and never
// change its simulation state; reshape stores only the window size.

#include "render/glut.h"

#include "world/world.h"

namespace {

constexpr GLfloat kChannelScale = 1.0f / 255.0f;  // 8-bit channel to 0 ... 1

// The camera looks down -z at the cube's centre from this far away.
constexpr GLfloat kEyeDistance = 400.0f;

}  // namespace

void World::setUpRendering() {
  glClearColor(0.2f, 0.5f, 0.75f, 1.0f);  // mid blue
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glShadeModel(GL_SMOOTH);

  // Anti-aliased cube edges: smoothed lines blended over the background.
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  // Set while the model-view matrix is still the identity, and never again,
  // so the light stays put beside the eye (right, above, behind) and does not
  // turn with the cube. Lighting itself is switched on and off by draw.
  const GLfloat lightPosition[] = {300.0f, 400.0f, 300.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
  glEnable(GL_LIGHT0);
}

void World::reshape(std::int32_t width, std::int32_t height) {
  viewWidth = width;
  viewHeight = height;
  // A window shrunk to no height has no aspect ratio: keep the last view.
  if (height == 0) return;

  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // ±50 high at the near plane, as wide as the window's shape asks; the
  // integer division truncates on purpose (800 x 600 gives ±66).
  const std::int32_t right = (50 * width) / height;
  const std::int32_t left = (-50 * width) / height;
  // A very tall or empty window gives no width at all, which glFrustum would
  // reject; the projection then stays the identity until a usable size comes.
  if (left != right) {
    glFrustum(static_cast<GLdouble>(left), static_cast<GLdouble>(right), -50.0, 50.0, 300.0, 500.0);
  }

  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -kEyeDistance);
}

void World::draw() const {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glPushMatrix();
  glRotatef(angleX, 1.0f, 0.0f, 0.0f);
  glRotatef(angleY, 0.0f, 1.0f, 0.0f);

  // The cube unlit, in the current colour, which is never set: white.
  glDisable(GL_LIGHTING);
  glutWireCube(100.0);
  glEnable(GL_LIGHTING);

  for (const Ball& ball : balls) {
    glPushMatrix();
    const GLfloat diffuse[] = {static_cast<GLfloat>(ball.color & 0xFFu) * kChannelScale,
                               static_cast<GLfloat>(ball.color >> 8 & 0xFFu) * kChannelScale,
                               static_cast<GLfloat>(ball.color >> 16 & 0xFFu) * kChannelScale,
                               1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glTranslated(ball.position.x, ball.position.y, ball.position.z);
    // The small balls are coarser: at their size 8 x 8 looks as round.
    if (ball.radius == 1) {
      glutSolidSphere(1.0, 8, 8);
    } else {
      glutSolidSphere(static_cast<GLdouble>(ball.radius), 16, 16);
    }
    glPopMatrix();
  }

  glPopMatrix();
}
