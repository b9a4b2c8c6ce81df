#include <gtest/gtest.h>

#include "world/motion_totals.h"
#include "world/random.h"
#include "world/world.h"

namespace {

TEST(MotionTotals, OfTheStartingSceneAreTheLargeBallsAlone) {
  // The specified scene: only the white ball (radius 4, mass 64) moves, at
  // (1, 1, 1) world units a tick. Update these figures with world/scene.cpp.
  randomState = 1;
  World world;
  world.populate();
  const MotionTotals totals = MotionTotals::of(world.balls);
  EXPECT_EQ(totals.kineticEnergy, 96.0) << "0.5 * 64 * 3; did world/scene.cpp change?";
  EXPECT_EQ(totals.momentum.x, 64.0);
  EXPECT_EQ(totals.momentum.y, 64.0);
  EXPECT_EQ(totals.momentum.z, 64.0);
}

TEST(MotionTotals, SumEveryBallWithItsMass) {
  // Masses 1, 8 and 64; energies 0.5, 4 * 4 * 4 = 64 and 0; momentum summed
  // per component, signs and all.
  const std::vector<Ball> balls{Ball(1, {0, 0, 0}, 1, {1, 0, 0}), Ball(1, {9, 0, 0}, 2, {0, -2, 2}),
                                Ball(1, {-9, 0, 0}, 4, {})};
  const MotionTotals totals = MotionTotals::of(balls);
  EXPECT_EQ(totals.kineticEnergy, 0.5 + 0.5 * 8 * 8);
  EXPECT_EQ(totals.momentum.x, 1.0);
  EXPECT_EQ(totals.momentum.y, -16.0);
  EXPECT_EQ(totals.momentum.z, 16.0);
}

TEST(MotionTotals, OfNoBallsAreZero) {
  const MotionTotals totals = MotionTotals::of({});
  EXPECT_EQ(totals.kineticEnergy, 0.0);
  EXPECT_EQ(totals.momentum.squaredLength(), 0.0);
}

}  // namespace
