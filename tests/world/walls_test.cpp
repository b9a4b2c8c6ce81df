// The walls' restitution: below 1 a bounce keeps that share of the speed
// across the wall, and still no ball leaves the box or stays in a wall.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "world/scene_text.h"
#include "world/world.h"

namespace {

World populated(const std::string& text) {
  Scene scene;
  std::string error;
  EXPECT_TRUE(parseScene(text, scene, error)) << error;
  World world;
  world.populate(scene);
  return world;
}

TEST(Walls, ABounceKeepsTheirShareOfTheSpeedAcrossTheWallOnly) {
  for (double walls : {0.0, 0.25, 0.5, 1.0}) {
    World world = populated("walls=" + std::to_string(walls));
    Ball ball(0xFFFFFF, Vector3{49.5, 0, -45.5}, 1, Vector3{3, 2, -1});
    world.bounceOffWalls(ball);
    EXPECT_EQ(ball.position.x, 49) << walls;
    EXPECT_EQ(ball.velocity.x, -3 * walls) << walls;
    EXPECT_EQ(ball.velocity.y, 2) << "along the wall, the speed stays";
    EXPECT_EQ(ball.velocity.z, -1) << "no wall on z";
  }
}

// The scene where balls meet the walls fastest and most often: the largest
// ball at the largest speed among the most balls, and every collision
// inelastic too, so that balls press one another into the walls. After
// every tick, each ball is inside the box; one that lies on a wall heading
// into it (a neighbour pushed it there, and the bounce turned it outwards
// whatever its sign) leaves it within a few ticks. (Stuck, it would head
// into the wall for ever. The demo's own walls, at 1, see runs of 3.)
constexpr int kMostTicksHeadingIn = 8;
class WallsBelowOne : public ::testing::TestWithParam<const char*> {};

TEST_P(WallsBelowOne, KeepEveryBallInsideAndNoneInAWall) {
  const std::string text =
      std::string("sheet=7&grid=3&radius=5&velocity=5,5,5&restitution=0&walls=") + GetParam();
  World world = populated(text);
  // Per ball and axis, the ticks in a row it has ended on a wall, heading out.
  std::vector<int> pressing(world.balls.size() * 3, 0);
  int bounces = 0;
  for (int tick = 1; tick <= 20000; ++tick) {
    world.advance();
    for (std::size_t i = 0; i < world.balls.size(); ++i) {
      const Ball& ball = world.balls[i];
      const auto limit = static_cast<double>(World::kHalfBox - ball.radius);
      const double position[3] = {ball.position.x, ball.position.y, ball.position.z};
      const double velocity[3] = {ball.velocity.x, ball.velocity.y, ball.velocity.z};
      for (int axis = 0; axis < 3; ++axis) {
        ASSERT_LE(std::fabs(position[axis]), limit)
            << text << ": ball " << i << " left the box on axis " << axis << " at tick " << tick;
        const bool onWall = std::fabs(position[axis]) == limit;
        const bool out = onWall && position[axis] * velocity[axis] > 0;
        int& count = pressing[i * 3 + std::size_t(axis)];
        count = out ? count + 1 : 0;
        bounces += onWall;
        ASSERT_LT(count, kMostTicksHeadingIn)
            << text << ": ball " << i << " stays in the wall on axis " << axis << " at tick "
            << tick;
      }
    }
  }
  EXPECT_GT(bounces, 100) << "the scene must press balls against the walls to show anything";
}

INSTANTIATE_TEST_SUITE_P(Shares, WallsBelowOne, ::testing::Values("0", "0.25", "0.5", "0.999"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) c = c == '.' ? '_' : c;
                           return "walls_" + name;
                         });

}  // namespace
