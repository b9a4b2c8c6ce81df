// The GLUT callbacks, driven directly and through GLUT's own event loop, with
// real GL underneath.

#define GL_GLEXT_PROTOTYPES  // occlusion queries, to count what a callback draws

#include "app/shell.h"

#include <GL/freeglut.h>  // glutMainLoopEvent, to run GLUT's loop a step at a time
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/glut_window.h"
#include "world/random.h"
#include "world/world.h"

namespace {

struct MotionCase {
  const char* name;
  std::vector<std::pair<int, int>> events;
  float turnX, turnY;  // expected change of angleX and angleY, degrees
};

// Tests are listed by the case's name rather than its bytes.
void PrintTo(const MotionCase& c, std::ostream* out) {
  *out << c.name;
}

class OnMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(OnMotion, TurnsByThePointerMovementSinceTheLastRecordedPosition) {
  World world;
  theWorld = &world;
  lastMouseX = -1;
  lastMouseY = -1;
  for (const auto& [x, y] : GetParam().events) onMotion(x, y);
  EXPECT_EQ(world.angleX, World{}.angleX + GetParam().turnX);
  EXPECT_EQ(world.angleY, World{}.angleY + GetParam().turnY);
  EXPECT_EQ(lastMouseX, GetParam().events.back().first);
  EXPECT_EQ(lastMouseY, GetParam().events.back().second);
  theWorld = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Drags, OnMotion,
    ::testing::Values(
        MotionCase{"FirstEventOnlyRecords", {{200, 100}}, 0, 0},
        MotionCase{"RightAndUpTurnsPlusYMinusX", {{200, 100}, {210, 95}}, -5, 10},
        // The release is not seen: the next drag jumps from where this one ended.
        MotionCase{"NewDragTurnsByTheWholeJump", {{400, 300}, {100, 300}}, 0, -300},
        MotionCase{"AfterTheLeftEdgeTheNextOnlyRecords", {{20, 50}, {0, 50}, {5, 50}}, 0, -20},
        MotionCase{"NegativeXCountsAsNoPosition", {{-5, 10}, {30, 40}}, 0, 0},
        MotionCase{"OnlyXDecidesThereWasAPosition", {{10, -20}, {10, 30}}, 50, 0}),
    [](const auto& info) { return info.param.name; });

// Fragments that pass the depth test while fn runs: the same scene drawn
// twice passes twice as many.
template <typename Fn>
GLuint samplesDrawnBy(Fn fn) {
  GLuint query = 0;
  glGenQueries(1, &query);
  glBeginQuery(GL_SAMPLES_PASSED, query);
  fn();
  glEndQuery(GL_SAMPLES_PASSED);
  GLuint samples = 0;
  glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
  glDeleteQueries(1, &query);
  return samples;
}

class Callbacks : public GlutWindowTest {
 protected:
  void SetUp() override {
    GlutWindowTest::SetUp();
    randomState = 1;
    world() = World{};
    world().setUpRendering();
    world().populate();
    world().reshape(kWidth, kHeight);
    theWorld = &world();
  }

  // Outlives every test: a timer armed by one stays pending in GLUT.
  static World& world() {
    static World* const shared = new World;
    return *shared;
  }
};

TEST_F(Callbacks, OnReshapeHandsTheSizeToTheWorld) {
  onReshape(600, 600);
  EXPECT_EQ(world().viewWidth, 600);
  EXPECT_EQ(world().viewHeight, 600);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 600);
  EXPECT_EQ(viewport[3], 600);
}

TEST_F(Callbacks, OnDisplayDrawsOneFrame) {
  const GLuint oneFrame = samplesDrawnBy([] { theWorld->draw(); });
  ASSERT_GT(oneFrame, 0u);
  EXPECT_EQ(samplesDrawnBy(onDisplay), oneFrame);
}

TEST_F(Callbacks, OnTimerAdvancesOnceDrawsOnceAndRearms) {
  World expected = world();
  expected.advance();

  const GLuint drawnByTick = samplesDrawnBy([] { onTimer(0); });
  EXPECT_EQ(world().angleX, expected.angleX);
  EXPECT_EQ(world().angleY, expected.angleY);
  EXPECT_EQ(world().balls[0].position.x, expected.balls[0].position.x);
  EXPECT_EQ(drawnByTick, samplesDrawnBy([] { theWorld->draw(); }));

  // The timer it armed keeps ticking through GLUT's loop, one chain only.
  // A tick seen in the loop step [start, end] was armed by the previous tick
  // after that one's step started, so one period at least lies between the
  // start of a tick's step and the end of the next tick's, however loaded
  // the machine is; two chains would give ticks together.
  glutDisplayFunc(onDisplay);
  using Clock = std::chrono::steady_clock;
  struct Step {
    Clock::time_point start, end;
  };
  std::vector<Step> ticks;
  float angle = world().angleX;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (ticks.size() < 4 && Clock::now() < deadline) {
    const auto start = Clock::now();
    glutMainLoopEvent();
    if (world().angleX != angle) {
      ticks.push_back({start, Clock::now()});
      angle = world().angleX;
      expected.advance();
      EXPECT_EQ(world().angleX, expected.angleX) << "one step per tick";
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_EQ(ticks.size(), 4u);
  for (std::size_t i = 1; i < ticks.size(); ++i) {
    // GLUT counts whole milliseconds, so a period may come up to 1 ms short.
    EXPECT_GE(ticks[i].end - ticks[i - 1].start, std::chrono::milliseconds(kTickMilliseconds - 1));
  }
}

}  // namespace
