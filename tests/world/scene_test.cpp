#include <gtest/gtest.h>

#include "world/random.h"
#include "world/world.h"

namespace {

constexpr std::uint32_t rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return red | green << 8 | blue << 16;
}

// The tests that pin the specified scene and view, ball by ball, say so
// with any failure: a change to world/scene.cpp or to the starting angles in
// world/world.h fails them on purpose, and they change with it. Every other
// test takes the scene and the view from World itself.
constexpr char kPinned[] =
    "this test pins the specified starting scene and view; if world/scene.cpp or world/world.h "
    "changed them on purpose, change this test with them";

// The specified scene's balls, in list order: ball 0, the large one; then
// the 3 x 3 x 3 grid of medium ones; then the 5 x 5 sheet of small ones. A
// test that reads a ball by its index first asserts that the list holds it,
// so that a changed scene fails each such test once, in one assertion,
// instead of reading past the end of the list.
constexpr std::size_t kFirstSmall = 1 + 3 * 3 * 3;
constexpr std::size_t kSpecifiedBalls = kFirstSmall + 5 * 5;

// The assertion, with the scene's count and what the test needs.
::testing::AssertionResult holdsBalls(const World& world, std::size_t needed) {
  if (world.balls.size() >= needed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the scene holds " << world.balls.size()
                                       << " balls, and this test reads balls 0 to " << needed - 1;
}

class StartingScene : public ::testing::Test {
 protected:
  void SetUp() override {
    randomState = 1;  // as at process start
    world.populate();
  }
  World world;
};

TEST(World, StartsWithTheStartingViewAndNoBalls) {
  SCOPED_TRACE(kPinned);
  const World world;
  EXPECT_EQ(world.angleX, 30.0f);
  EXPECT_EQ(world.angleY, 70.0f);
  EXPECT_TRUE(world.balls.empty());
}

TEST_F(StartingScene, Holds53BallsInOneAllocation) {
  {
    SCOPED_TRACE(kPinned);
    EXPECT_EQ(world.balls.size(), kSpecifiedBalls) << "1 large, 3 x 3 x 3 medium and 5 x 5 small";
  }
  // For any scene: populate's one reservation holds every ball.
  EXPECT_EQ(world.balls.capacity(), world.balls.size())
      << "World::populate reserves kBallCount balls (world/scene.cpp): it must count every ball";
}

TEST_F(StartingScene, LargeWhiteBallComesFirstAndIsTheOnlyOneMoving) {
  SCOPED_TRACE(kPinned);
  ASSERT_TRUE(holdsBalls(world, 1));
  const Ball& ball = world.balls[0];
  EXPECT_EQ(ball.color, 0xFFFFFFu);
  EXPECT_EQ(ball.radius, 4);
  EXPECT_EQ(ball.mass, 64.0);
  EXPECT_EQ(ball.position.x, -45.0);
  EXPECT_EQ(ball.position.y, -41.0);
  EXPECT_EQ(ball.position.z, -43.0);
  EXPECT_EQ(ball.velocity.x, 1.0);
  EXPECT_EQ(ball.velocity.y, 1.0);
  EXPECT_EQ(ball.velocity.z, 1.0);
  for (std::size_t i = 1; i < world.balls.size(); ++i) {
    EXPECT_TRUE(world.balls[i].isResting()) << "ball " << i;
    EXPECT_EQ(world.balls[i].velocity.x, 0.0) << "ball " << i;
  }
}

TEST_F(StartingScene, GridOfMediumBallsRunsZFastestWithColoursFromTheCounters) {
  SCOPED_TRACE(kPinned);
  ASSERT_TRUE(holdsBalls(world, kFirstSmall));
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) {
        const std::size_t index = 1 + 9 * i + 3 * j + k;
        const Ball& ball = world.balls[index];
        ASSERT_EQ(ball.radius, 2) << "ball " << index << " is not of the grid";
        EXPECT_EQ(ball.mass, 8.0) << index;
        EXPECT_EQ(ball.position.x, -6.0 + 6 * i) << index;
        EXPECT_EQ(ball.position.y, -6.0 + 6 * j) << index;
        EXPECT_EQ(ball.position.z, -6.0 + 6 * k) << index;
        EXPECT_EQ(ball.color, rgb(50 * (i + 1), 50 * (j + 1), 50 * (k + 1))) << index;
      }
    }
  }
  EXPECT_EQ(world.balls[1].color, rgb(50, 50, 50));
  EXPECT_EQ(world.balls[14].position.x, 0.0);
  EXPECT_EQ(world.balls[14].color, rgb(100, 100, 100));
  EXPECT_EQ(world.balls[27].color, rgb(150, 150, 150));
}

TEST_F(StartingScene, SheetOfSmallBallsLiesInThePlaneXEquals30) {
  SCOPED_TRACE(kPinned);
  // The sheet comes last, so the list holds exactly its 25 balls after the grid.
  ASSERT_EQ(world.balls.size(), kSpecifiedBalls) << "1 large, 3 x 3 x 3 medium and 5 x 5 small";
  for (int j = 0; j < 5; ++j) {
    for (int k = 0; k < 5; ++k) {
      const std::size_t index = kFirstSmall + 5 * j + k;
      const Ball& ball = world.balls[index];
      ASSERT_EQ(ball.radius, 1) << "ball " << index << " is not of the sheet";
      EXPECT_EQ(ball.mass, 1.0) << index;
      EXPECT_EQ(ball.position.x, 30.0) << index;
      EXPECT_EQ(ball.position.y, -5.0 + 4 * j) << index;
      EXPECT_EQ(ball.position.z, -5.0 + 4 * k) << index;
      EXPECT_NE(ball.color, 0u) << index;
    }
  }
}

TEST_F(StartingScene, PastelColoursComeFromTheFixedGenerator) {
  SCOPED_TRACE(kPinned);
  ASSERT_TRUE(holdsBalls(world, kSpecifiedBalls));
  EXPECT_EQ(world.balls[28].color, rgb(191, 217, 184));
  EXPECT_EQ(world.balls[29].color, rgb(150, 219, 174));
  EXPECT_EQ(world.balls[52].color, rgb(240, 179, 220));
}

TEST_F(StartingScene, NoBallsOverlapAndAllLieInsideTheBox) {
  for (std::size_t i = 0; i < world.balls.size(); ++i) {
    const Ball& a = world.balls[i];
    const double limit = 50 - a.radius;
    for (double c : {a.position.x, a.position.y, a.position.z}) {
      EXPECT_LE(c, limit) << "ball " << i;
      EXPECT_GE(c, -limit) << "ball " << i;
    }
    for (std::size_t j = i + 1; j < world.balls.size(); ++j) {
      const Ball& b = world.balls[j];
      const double reach = a.radius + b.radius;
      EXPECT_GE((b.position - a.position).squaredLength(), reach * reach) << i << " and " << j;
    }
  }
}

struct TurnCase {
  const char* name;
  std::int32_t dx, dy;
  float turnX, turnY;  // the change of angleX and angleY, degrees
};

// Tests are listed by the case's name rather than its bytes.
void PrintTo(const TurnCase& c, std::ostream* out) {
  *out << c.name;
}

class WorldTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(WorldTurn, MovesAngleYByMinusDxAndAngleXByMinusDy) {
  const World start;
  World world;
  world.turn(GetParam().dx, GetParam().dy);
  EXPECT_EQ(world.angleX, start.angleX + GetParam().turnX);
  EXPECT_EQ(world.angleY, start.angleY + GetParam().turnY);
}

INSTANTIATE_TEST_SUITE_P(Drags, WorldTurn,
                         ::testing::Values(TurnCase{"NoMovement", 0, 0, 0, 0},
                                           TurnCase{"RightAndUp", -10, 5, -5, 10},
                                           TurnCase{"FarLeftAndDown", 300, -300, 300, -300}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
