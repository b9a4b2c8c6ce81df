#include "world/centre_of_mass.h"

#include <gtest/gtest.h>

#include <vector>

#include "world/motion_totals.h"
#include "world/random.h"
#include "world/world.h"

namespace {

struct CentreCase {
  const char* name;
  std::vector<Ball> balls;
  double mass;
  Vector3 position;
  Vector3 velocity;
};

void PrintTo(const CentreCase& c, std::ostream* out) {
  *out << c.name;
}

class Centre : public ::testing::TestWithParam<CentreCase> {};

TEST_P(Centre, IsTheMassWeightedMeanAndMovesAtTheMomentumOverTheMass) {
  const CentreCase& c = GetParam();
  const CentreOfMass centre = CentreOfMass::of(c.balls);
  EXPECT_EQ(centre.mass, c.mass);
  EXPECT_DOUBLE_EQ(centre.position.x, c.position.x);
  EXPECT_DOUBLE_EQ(centre.position.y, c.position.y);
  EXPECT_DOUBLE_EQ(centre.position.z, c.position.z);
  EXPECT_DOUBLE_EQ(centre.velocity.x, c.velocity.x);
  EXPECT_DOUBLE_EQ(centre.velocity.y, c.velocity.y);
  EXPECT_DOUBLE_EQ(centre.velocity.z, c.velocity.z);
  // The velocity is the world's momentum, as its totals sum it, divided.
  const MotionTotals totals = MotionTotals::of(c.balls);
  EXPECT_EQ(centre.velocity.x, totals.momentum.x / centre.mass);
  EXPECT_EQ(centre.velocity.z, totals.momentum.z / centre.mass);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, Centre,
    ::testing::Values(
        CentreCase{"OneBall", {Ball(1, {3, -2, 7}, 2, {0.5, 0, -1})}, 8, {3, -2, 7}, {0.5, 0, -1}},
        // Masses 1 and 8: the centre is 8/9 of the way to the heavier one.
        CentreCase{"TwoBalls",
                   {Ball(1, {0, 0, 0}, 1, {9, 0, 0}), Ball(1, {9, 0, 0}, 2, {0, 0, 0})},
                   9,
                   {8, 0, 0},
                   {1, 0, 0}},
        // Equal and opposite momenta: the centre stands still.
        CentreCase{"Opposed",
                   {Ball(1, {-5, 1, 0}, 1, {8, 0, 0}), Ball(1, {5, 1, 0}, 2, {-1, 0, 0})},
                   9,
                   {35.0 / 9, 1, 0},
                   {0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

// The demo's scene: 305 mass units, of which only the large ball's 64
// move, at (1, 1, 1); the grid is centred and the sheet's mean is (30, 3, 3).
TEST(Centre, OfTheDemosSceneAtItsStart) {
  randomState = 1;
  World world;
  world.populate();
  const CentreOfMass centre = CentreOfMass::of(world.balls);
  EXPECT_EQ(centre.mass, 305.0);
  EXPECT_DOUBLE_EQ(centre.position.x, (64 * -45 + 25 * 30) / 305.0);
  EXPECT_DOUBLE_EQ(centre.position.y, (64 * -41 + 25 * 3) / 305.0);
  EXPECT_DOUBLE_EQ(centre.position.z, (64 * -43 + 25 * 3) / 305.0);
  EXPECT_EQ(centre.velocity.x, 64 / 305.0);
  EXPECT_EQ(centre.velocity.y, 64 / 305.0);
}

}  // namespace
