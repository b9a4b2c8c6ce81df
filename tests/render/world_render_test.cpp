// The renderer against real OpenGL (Mesa) in a real GLUT window: state and
// matrices are read back with glGet*, pictures with glReadPixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "render/view_setup.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/glut_window.h"
#include "tests/support/image.h"
#include "world/world.h"

namespace {

using Matrix = std::array<GLdouble, 16>;

// One step of an 8-bit channel, the rounding a read-back pixel carries.
constexpr float kChannelStep = 1.0f / 255.0f;

// The clear colour (ViewSetup::kClearColour; its own test pins it) as the
// 8-bit framebuffer holds it (0.3f makes 76.5f, which Mesa stores as 76).
float framebufferChannel(int channel) {
  return clearChannel(channel) / 255.0f;
}
const Rgb kBackground{framebufferChannel(0), framebufferChannel(1), framebufferChannel(2)};

Matrix readMatrix(GLenum which) {
  Matrix m{};
  glGetDoublev(which, m.data());
  return m;
}

// What glFrustum itself makes of the given bounds, from an identity.
Matrix frustumMatrix(GLdouble left, GLdouble right) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glFrustum(left, right, -50.0, 50.0, 300.0, 500.0);
  const Matrix m = readMatrix(GL_PROJECTION_MATRIX);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  return m;
}

GLint readInteger(GLenum which) {
  GLint value = 0;
  glGetIntegerv(which, &value);
  return value;
}

Matrix identityMatrix() {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

std::array<GLint, 4> readViewport() {
  std::array<GLint, 4> v{};
  glGetIntegerv(GL_VIEWPORT, v.data());
  return v;
}

float brightness(const Rgb& p) {
  return p.r + p.g + p.b;
}

class Renderer : public GlutWindowTest {
 protected:
  void SetUp() override {
    GlutWindowTest::SetUp();
    world.setUpRendering();
    world.reshape(kWidth, kHeight);
  }

  // A view straight down -z with no rotation: world axes are window axes.
  void faceOn() {
    world.angleX = 0.0f;
    world.angleY = 0.0f;
  }

  World world;
};

TEST_F(GlutWindowTest, SetUpRenderingFixesStateAndPlacesTheLight) {
  World world;
  world.setUpRendering();

  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  for (int channel = 0; channel < 4; ++channel) {
    EXPECT_EQ(clear[channel], ViewSetup::kClearColour[channel]) << "channel " << channel;
  }
  GLdouble depth = 0;
  glGetDoublev(GL_DEPTH_CLEAR_VALUE, &depth);
  EXPECT_EQ(depth, 1.0);

  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));  // draw switches it per part

  EXPECT_EQ(readInteger(GL_SHADE_MODEL), GL_SMOOTH);
  EXPECT_EQ(readInteger(GL_LINE_SMOOTH_HINT), GL_NICEST);
  EXPECT_EQ(readInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(readInteger(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);

  // Stored in eye coordinates: the identity model-view left it as given.
  GLfloat light[4];
  glGetLightfv(GL_LIGHT0, GL_POSITION, light);
  EXPECT_EQ(light[0], 300.0f);
  EXPECT_EQ(light[1], 400.0f);
  EXPECT_EQ(light[2], 300.0f);
  EXPECT_EQ(light[3], 1.0f);
}

struct FrustumCase {
  const char* name;
  int width, height;
  GLdouble left, right;
};

// Tests are listed by the case's name rather than its bytes.
void PrintTo(const FrustumCase& c, std::ostream* out) {
  *out << c.name;
}

class ReshapeFrustum : public GlutWindowTest, public ::testing::WithParamInterface<FrustumCase> {};

TEST_P(ReshapeFrustum, FollowsTheWindowWithTruncatedIntegerBounds) {
  World world;
  world.setUpRendering();
  world.reshape(1234, 567);  // a previous size, so that a missing reset shows
  const FrustumCase& c = GetParam();
  world.reshape(c.width, c.height);

  EXPECT_EQ(world.viewWidth, c.width);
  EXPECT_EQ(world.viewHeight, c.height);
  EXPECT_EQ(readViewport(), (std::array<GLint, 4>{0, 0, c.width, c.height}));
  EXPECT_EQ(readMatrix(GL_PROJECTION_MATRIX), frustumMatrix(c.left, c.right));

  EXPECT_EQ(readInteger(GL_MATRIX_MODE), GL_MODELVIEW);
  Matrix eyeBack = identityMatrix();
  eyeBack[14] = -400.0;
  EXPECT_EQ(readMatrix(GL_MODELVIEW_MATRIX), eyeBack);
}

INSTANTIATE_TEST_SUITE_P(Windows, ReshapeFrustum,
                         ::testing::Values(FrustumCase{"800x600", 800, 600, -66, 66},
                                           FrustumCase{"600x600", 600, 600, -50, 50},
                                           FrustumCase{"1000x300", 1000, 300, -166, 166}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Renderer, ZeroHeightKeepsThePreviousProjectionAndViewport) {
  const Matrix projection = readMatrix(GL_PROJECTION_MATRIX);
  const auto viewport = readViewport();
  world.reshape(kWidth, 0);
  EXPECT_EQ(readMatrix(GL_PROJECTION_MATRIX), projection);
  EXPECT_EQ(readViewport(), viewport);
}

struct DegenerateCase {
  const char* name;
  int width, height;
};

// Tests are listed by the case's name rather than its bytes.
void PrintTo(const DegenerateCase& c, std::ostream* out) {
  *out << c.name;
}

class ReshapeDegenerate : public Renderer, public ::testing::WithParamInterface<DegenerateCase> {};

TEST_P(ReshapeDegenerate, NoWidthAtTheNearPlaneLeavesTheIdentityAndNoError) {
  world.reshape(GetParam().width, GetParam().height);
  EXPECT_EQ(readMatrix(GL_PROJECTION_MATRIX), identityMatrix());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Windows, ReshapeDegenerate,
                         ::testing::Values(DegenerateCase{"0x600", 0, 600},
                                           DegenerateCase{"10x600", 10, 600},
                                           DegenerateCase{"1x51", 1, 51}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Renderer, DrawLeavesMatricesAndStacksAsItFoundThem) {
  world.populate();
  const GLint modelDepth = readInteger(GL_MODELVIEW_STACK_DEPTH);
  const GLint projectionDepth = readInteger(GL_PROJECTION_STACK_DEPTH);
  const Matrix model = readMatrix(GL_MODELVIEW_MATRIX);
  const Matrix projection = readMatrix(GL_PROJECTION_MATRIX);

  world.draw();
  world.draw();

  EXPECT_EQ(readInteger(GL_MODELVIEW_STACK_DEPTH), modelDepth);
  EXPECT_EQ(readInteger(GL_PROJECTION_STACK_DEPTH), projectionDepth);
  EXPECT_EQ(readInteger(GL_MATRIX_MODE), GL_MODELVIEW);
  EXPECT_EQ(readMatrix(GL_MODELVIEW_MATRIX), model);
  EXPECT_EQ(readMatrix(GL_PROJECTION_MATRIX), projection);
}

// A frame is drawn with every tick, some 20 a second (fewer than 25: the
// timer waits 40 ms after each tick and its frame), for as long as the
// demo runs, so drawing one must not touch the heap. The first frames are
// let through first: Mesa builds its shaders then.
TEST_F(Renderer, DrawAllocatesNothing) {
  world.populate();
  for (int frame = 0; frame < 3; ++frame) world.draw();
  glFinish();
  const std::size_t before = allocationCount();
  for (int frame = 0; frame < 20; ++frame) {
    world.angleY += 1.0f;
    world.draw();
  }
  glFinish();
  EXPECT_EQ(allocationCount(), before);
}

TEST_F(Renderer, BackgroundIsTheClearColour) {
  world.populate();
  world.draw();
  for (const auto& corner : {std::array<int, 2>{0, 0}, std::array<int, 2>{kWidth - 1, 0}}) {
    const Rgb p = readPixel(corner[0], corner[1]);
    EXPECT_NEAR(p.r, ViewSetup::kClearColour[0], kChannelStep);
    EXPECT_NEAR(p.g, ViewSetup::kClearColour[1], kChannelStep);
    EXPECT_NEAR(p.b, ViewSetup::kClearColour[2], kChannelStep);
  }
}

// With no balls the picture is the cube alone: every pixel is white blended
// over the background by the line's coverage, and the lines are really drawn.
TEST_F(Renderer, CubeEdgesAreSmoothWhiteLines) {
  world.draw();
  world.draw();  // the second frame starts with lighting left on by the first
  std::vector<GLfloat> pixels(kWidth * kHeight * 3);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_FLOAT, pixels.data());

  // The coverage is read from the channel with the most room between the
  // background and white, and the other two must follow it.
  const float background[3] = {kBackground.r, kBackground.g, kBackground.b};
  const int reference = int(std::min_element(background, background + 3) - background);
  int solidLinePixels = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 3) {
    const float* p = &pixels[i];
    const float coverage = (p[reference] - background[reference]) / (1.0f - background[reference]);
    for (int channel = 0; channel < 3; ++channel) {
      ASSERT_NEAR(p[channel], background[channel] + coverage * (1.0f - background[channel]),
                  2 * kChannelStep)
          << "pixel " << i / 3 << ", channel " << channel;
    }
    if (coverage > 0.5f) ++solidLinePixels;
  }
  // Twelve edges, each hundreds of pixels long where it is in view.
  EXPECT_GT(solidLinePixels, 2000);
}

TEST_F(Renderer, BallShowsItsDiffuseColour) {
  faceOn();
  world.balls.emplace_back(0xFFFFFF, Vector3{}, 20, Vector3{});
  world.draw();
  const Rgb white = readPixel(kWidth / 2, kHeight / 2);

  world.balls[0].color = 50 | 100 << 8 | 150 << 16;
  world.draw();
  const Rgb tinted = readPixel(kWidth / 2, kHeight / 2);

  GLfloat diffuse[4];
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  EXPECT_NEAR(diffuse[0], 0.196f, 0.0005f);
  EXPECT_NEAR(diffuse[1], 0.392f, 0.0005f);
  EXPECT_NEAR(diffuse[2], 0.588f, 0.0005f);
  EXPECT_EQ(diffuse[3], 1.0f);
  glGetMaterialfv(GL_BACK, GL_DIFFUSE, diffuse);
  EXPECT_NEAR(diffuse[2], 0.588f, 0.0005f);

  // Lit colour = global ambient (0.2 x 0.2) + diffuse x the light's share,
  // which the white ball shows; what is left per channel is the diffuse colour.
  constexpr float kAmbient = 0.04f;
  EXPECT_NEAR((tinted.r - kAmbient) / (white.r - kAmbient), 50 / 255.0f, 0.01f);
  EXPECT_NEAR((tinted.g - kAmbient) / (white.g - kAmbient), 100 / 255.0f, 0.01f);
  EXPECT_NEAR((tinted.b - kAmbient) / (white.b - kAmbient), 150 / 255.0f, 0.01f);
}

TEST_F(Renderer, WhiteBallGetsWhiteDiffuse) {
  world.balls.emplace_back(0xFFFFFF, Vector3{}, 4, Vector3{});
  world.draw();
  GLfloat diffuse[4];
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  for (GLfloat channel : diffuse) EXPECT_FLOAT_EQ(channel, 1.0f);
}

class NearerBall : public Renderer, public ::testing::WithParamInterface<bool> {};

TEST_P(NearerBall, HidesTheFartherOneWhicheverIsDrawnFirst) {
  faceOn();
  const Ball nearRed(0x0000FF, Vector3{0, 0, 30}, 10, Vector3{});
  const Ball farGreen(0x00FF00, Vector3{0, 0, -30}, 10, Vector3{});
  if (GetParam()) {
    world.balls = {nearRed, farGreen};
  } else {
    world.balls = {farGreen, nearRed};
  }
  world.draw();
  const Rgb centre = readPixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.r, 0.3f);
  EXPECT_LT(centre.g, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(ListOrders, NearerBall, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "NearFirst" : "FarFirst"; });

struct TurnCase {
  const char* name;
  float angleX, angleY;
  int x, y;  // where a ball at (0, 0, 40) appears, window pixels from bottom left
};

// Tests are listed by the case's name rather than its bytes.
void PrintTo(const TurnCase& c, std::ostream* out) {
  *out << c.name;
}

class ViewTurn : public Renderer, public ::testing::WithParamInterface<TurnCase> {};

// The view turns about y first, then about x: (0, 0, 40) goes right under a
// quarter turn about y and stays there under a quarter turn about x.
TEST_P(ViewTurn, RotatesAboutYThenX) {
  world.angleX = GetParam().angleX;
  world.angleY = GetParam().angleY;
  world.balls.emplace_back(0x0000FF, Vector3{0, 0, 40}, 5, Vector3{});
  world.draw();
  const Rgb there = readPixel(GetParam().x, GetParam().y);
  EXPECT_GT(there.r, 0.5f);
  EXPECT_LT(there.g, 0.1f);
}

// 40 units off-centre at 400 from the eye is 30 at the near plane: 182 pixels
// across (66 to the half width of 400) or 180 up or down (50 to 300).
INSTANTIATE_TEST_SUITE_P(Views, ViewTurn,
                         ::testing::Values(TurnCase{"Unturned", 0, 0, 400, 300},
                                           TurnCase{"QuarterAboutY", 0, 90, 582, 300},
                                           TurnCase{"QuarterAboutX", 90, 0, 400, 120},
                                           TurnCase{"QuarterBackAboutX", -90, 0, 400, 480},
                                           TurnCase{"QuarterAboutYThenX", 90, 90, 582, 300}),
                         [](const auto& info) { return info.param.name; });

struct ViewAngles {
  const char* name;
  float x, y;
};

// Tests are listed by the case's name rather than its bytes.
void PrintTo(const ViewAngles& c, std::ostream* out) {
  *out << c.name;
}

class LitSide : public Renderer, public ::testing::WithParamInterface<ViewAngles> {};

TEST_P(LitSide, FacesTheUpperRightWhateverTheView) {
  world.angleX = GetParam().x;
  world.angleY = GetParam().y;
  world.balls.emplace_back(0xFFFFFF, Vector3{}, 20, Vector3{});
  world.draw();
  // The ball spans about 90 pixels around the centre; y grows upwards here.
  const int cx = kWidth / 2, cy = kHeight / 2, off = 45;
  const float upperRight = brightness(readPixel(cx + off, cy + off));
  EXPECT_GT(upperRight, brightness(readPixel(cx - off, cy - off)) + 0.5f);
  EXPECT_GT(upperRight, brightness(readPixel(cx - off, cy + off)));
  EXPECT_GT(upperRight, brightness(readPixel(cx + off, cy - off)));
}

INSTANTIATE_TEST_SUITE_P(Views, LitSide,
                         ::testing::Values(ViewAngles{"Unturned", 0, 0},
                                           ViewAngles{"Starting", 30, 70},
                                           ViewAngles{"UpsideDown", 180, 0},
                                           ViewAngles{"Skewed", -123.5f, 250}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
