// The World operations that talk to OpenGL. They read the world and never
// change its simulation state; reshape stores only the window size.

#include "render/glut.h"

#include "render/view_setup.h"
#include "world/world.h"

namespace {

constexpr GLfloat kChannelScale = 1.0f / 255.0f;  // 8-bit channel to 0 ... 1

}  // namespace

void World::setUpRendering() {
  const float* clear = ViewSetup::kClearColour;
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glShadeModel(GL_SMOOTH);

  // Anti-aliased cube edges: smoothed lines blended over the background.
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  // Set while the model-view matrix is still the identity, and never again,
  // so the light stays put in eye coordinates and does not turn with the
  // cube. Lighting itself is switched on and off by draw.
  glLightfv(GL_LIGHT0, GL_POSITION, ViewSetup::kLightPosition);
  glEnable(GL_LIGHT0);
}

void World::reshape(std::int32_t width, std::int32_t height) {
  viewWidth = width;
  viewHeight = height;
  const ViewSetup view = ViewSetup::forWindow(width, height);
  if (!view.changesView) return;

  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Without a width glFrustum would fail; the identity stays instead.
  if (view.hasFrustum()) {
    glFrustum(static_cast<GLdouble>(view.left), static_cast<GLdouble>(view.right),
              ViewSetup::kBottom, ViewSetup::kTop, ViewSetup::kNear, ViewSetup::kFar);
  }

  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -ViewSetup::kEyeDistance);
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
    const int detail = ViewSetup::sphereDetail(ball.radius);
    glutSolidSphere(static_cast<GLdouble>(ball.radius), detail, detail);
    glPopMatrix();
  }

  glPopMatrix();
}
