/*
 * Checks the Ball value on its own, without a world: what its constructor derives from the
 * arguments, and the figures computed from mass and velocity. A colour of zero makes the
 * constructor draw from the global randomState, so the tests that count or pin draws set that
 * state first. The parameterised cases at the end probe the limit below which a ball counts as
 * resting.
 */
#include "world/ball.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "world/random.h"

namespace {

static_assert(std::is_trivially_copyable_v<Ball>, "Ball is a plain value");

TEST(Ball, ConstructorSetsFieldsAndCubesRadiusForMass) {
  const Ball ball(0x123456, Vector3{1, 2, 3}, 4, Vector3{-1, 0.5, 0});
  EXPECT_EQ(ball.color, 0x123456u);
  EXPECT_EQ(ball.radius, 4);
  EXPECT_EQ(ball.mass, 64.0);
  EXPECT_EQ(ball.position.z, 3.0);
  EXPECT_EQ(ball.velocity.x, -1.0);
  EXPECT_EQ(ball.velocity.y, 0.5);
}

// A ball's own numbers, for the page's table: mass times velocity, and the
// velocity's length, correctly rounded.
TEST(Ball, MomentumIsMassTimesVelocityAndSpeedItsLength) {
  // Radius 2 gives mass 8, and 9 + 16 + 144 = 169 has the exact root 13, so these comparisons need
  // no tolerance.
  const Ball ball(0xFFFFFF, Vector3{}, 2, Vector3{3, -4, 12});
  EXPECT_EQ(ball.momentum().x, 24.0);
  EXPECT_EQ(ball.momentum().y, -32.0);
  EXPECT_EQ(ball.momentum().z, 96.0);
  EXPECT_EQ(ball.speed(), 13.0);
  EXPECT_EQ(ball.kineticEnergy(), 0.5 * 8 * 169);
  const Ball slow(0xFFFFFF, Vector3{}, 1, Vector3{1, 1, 1});
  EXPECT_EQ(slow.speed(), std::sqrt(3.0));
}

TEST(Ball, ColourZeroDrawsARandomPastelRedGreenBlue) {
  randomState = 1;
  const Ball ball(0, Vector3{}, 1, Vector3{});
  // Draws 41, 18467, 6334: each channel is 150 + draw % 100.
  EXPECT_EQ(ball.color, (150u + 41) | (150u + 67) << 8 | (150u + 34) << 16);
  // The draws fill the channels from the lowest byte up: 191, 217, then 184.
  EXPECT_EQ(nextRandom(), 26500);  // exactly three draws were taken
}

TEST(Ball, GivenColourIsKeptAndDrawsNothing) {
  randomState = 1;
  const Ball ball(0x000001, Vector3{}, 2, Vector3{});
  EXPECT_EQ(ball.color, 0x000001u);
  EXPECT_EQ(nextRandom(), 41);  // still the first draw
}

TEST(Ball, PastelChannelsStayIn150To249) {
  randomState = 12345;
  for (int i = 0; i < 1000; ++i) {
    const Ball ball(0, Vector3{}, 1, Vector3{});
    for (int shift : {0, 8, 16}) {
      const unsigned channel = ball.color >> shift & 0xFFu;
      ASSERT_GE(channel, 150u);
      ASSERT_LE(channel, 249u);
    }
    // A channel of at most 249 fits its byte, so nothing carries into the next channel or above
    // bit 23.
    ASSERT_EQ(ball.color >> 24, 0u);
  }
}

struct RestingCase {
  const char* name;
  Vector3 velocity;
  bool resting;
};

// Tests are listed by the case's name rather than its bytes.
void PrintTo(const RestingCase& c, std::ostream* out) {
  *out << c.name;
}

class BallResting : public ::testing::TestWithParam<RestingCase> {};

// The limit applies per component, not to the speed: JustBelowEverywhere has a length of about
// 0.0015 and still rests.
TEST_P(BallResting, NeedsEveryComponentStrictlyBelowOneThousandth) {
  const Ball ball(1, Vector3{}, 1, GetParam().velocity);
  EXPECT_EQ(ball.isResting(), GetParam().resting);
}

INSTANTIATE_TEST_SUITE_P(
    Velocities, BallResting,
    ::testing::Values(RestingCase{"Still", {0, 0, 0}, true},
                      RestingCase{"JustBelowEverywhere", {0.000999, -0.000999, 0.0005}, true},
                      RestingCase{"XAtTheLimit", {0.001, 0, 0}, false},
                      RestingCase{"NegativeYAtTheLimit", {0, -0.001, 0}, false},
                      RestingCase{"ZAboveTheLimit", {0, 0, 0.0011}, false},
                      RestingCase{"Moving", {1, 1, 1}, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
