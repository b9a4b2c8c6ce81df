// A run reversed: RoundTrip's comparison, and the session's reversal of the
// demo's scene, which comes back to the bit until the first collision.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "world/round_trip.h"
#include "world/session.h"
#include "world/world_hash.h"

namespace {

Ball ball(Vector3 position, Vector3 velocity, std::int32_t radius = 1) {
  return Ball(0xFFFFFF, position, radius, velocity);
}

struct CompareCase {
  const char* name;
  std::vector<Ball> now;
  bool exact;
  double missedBy;
  std::size_t ball;
  double velocityMissedBy;
  std::size_t velocityBall;
};

void PrintTo(const CompareCase& c, std::ostream* out) {
  *out << c.name;
}

// Against this start: two balls, the second at rest (velocity +0).
const std::vector<Ball> kStart{ball({1, 2, 3}, {0.5, -1, 2}), ball({-4, 0, 9}, {0, 0, 0})};

class RoundTripCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(RoundTripCompare, SaysWhetherEveryBallIsBackAndElseByHowMuchAndWhere) {
  const CompareCase& c = GetParam();
  const RoundTrip trip = RoundTrip::compare(c.now, kStart);
  EXPECT_EQ(trip.exact, c.exact);
  EXPECT_DOUBLE_EQ(trip.missedBy, c.missedBy);
  EXPECT_EQ(trip.ball, c.ball);
  EXPECT_DOUBLE_EQ(trip.velocityMissedBy, c.velocityMissedBy);
  EXPECT_EQ(trip.velocityBall, c.velocityBall);
}

INSTANTIATE_TEST_SUITE_P(
    States, RoundTripCompare,
    ::testing::Values(
        CompareCase{"BackWithEveryVelocityNegated",
                    {ball({1, 2, 3}, {-0.5, 1, -2}), ball({-4, 0, 9}, {-0.0, -0.0, -0.0})},
                    true,
                    0,
                    0,
                    0,
                    0},
        // At rest, a negated velocity is -0: +0 is another bit pattern.
        CompareCase{"AtRestWithPlusZero",
                    {ball({1, 2, 3}, {-0.5, 1, -2}), ball({-4, 0, 9}, {-0.0, 0.0, -0.0})},
                    false,
                    0,
                    0,
                    0,
                    0},
        CompareCase{"VelocityNotNegated",
                    {ball({1, 2, 3}, {0.5, -1, 2}), ball({-4, 0, 9}, {-0.0, -0.0, -0.0})},
                    false,
                    0,
                    0,
                    std::sqrt(1 + 4 + 16.0),
                    0},
        CompareCase{"OneUnitInTheLastPlaceOff",
                    {ball({1, std::nextafter(2.0, 3.0), 3}, {-0.5, 1, -2}),
                     ball({-4, 0, 9}, {-0.0, -0.0, -0.0})},
                    false,
                    std::nextafter(2.0, 3.0) - 2.0,
                    0,
                    0,
                    0},
        CompareCase{"TheFarthestBallIsNamed",
                    {ball({1, 2, 4}, {-0.5, 1, -2}), ball({-4, 3, 13}, {-0.0, -0.0, -0.0})},
                    false,
                    5,
                    1,
                    0,
                    0}),
    [](const auto& info) { return info.param.name; });

// The demo's scene (Scene{}), run N ticks, reversed, and run N more.
struct ReversalCase {
  std::uint64_t ticks;
  bool exact;
};

class DemoReversed : public ::testing::TestWithParam<ReversalCase> {};

TEST_P(DemoReversed, ComesBackToTheBitUntilTheFirstCollision) {
  const ReversalCase& c = GetParam();
  Session session;
  session.start(Scene{});
  const std::vector<Ball> start = session.world().balls;
  for (std::uint64_t t = 0; t < c.ticks; ++t) session.tick();
  ASSERT_TRUE(session.reverse());
  EXPECT_EQ(session.reversedAt(), c.ticks);
  EXPECT_EQ(session.backAt(), 2 * c.ticks);
  while (session.tickNumber() < session.backAt()) session.tick();
  const RoundTrip trip = session.roundTrip();
  EXPECT_EQ(trip.exact, c.exact) << "missed by " << trip.missedBy << " (ball " << trip.ball << ")";
  EXPECT_EQ(trip.exact, RoundTrip::compare(session.world().balls, start).exact);
  if (c.exact) {
    EXPECT_EQ(trip.missedBy, 0.0);
  } else {
    EXPECT_GT(trip.missedBy, 0.0);
  }
}

// Before tick 34 only ball 0 moves, through exact positions; the exchange
// of tick 34 is not undone on the way back (docs/physics.md, "No way back").
INSTANTIATE_TEST_SUITE_P(Ticks, DemoReversed,
                         ::testing::Values(ReversalCase{0, true}, ReversalCase{1, true},
                                           ReversalCase{30, true}, ReversalCase{33, true},
                                           ReversalCase{34, false}, ReversalCase{40, false},
                                           ReversalCase{200, false}),
                         [](const auto& info) {
                           return "After" + std::to_string(info.param.ticks);
                         });

// The guide's figure: after 40 ticks and 40 back, ball 0 misses its start
// by 20.57 units; a ball it struck misses by more.
TEST(Reverse, AfterFortyAndFortyBallZeroMissesByTheGuidesFigure) {
  Session session;
  session.start(Scene{});
  const Vector3 start = session.world().balls[0].position;
  for (int t = 0; t < 40; ++t) session.tick();
  session.reverse();
  for (int t = 0; t < 40; ++t) session.tick();
  const RoundTrip trip = session.roundTrip();
  EXPECT_FALSE(trip.exact);
  const Vector3 miss = session.world().balls[0].position - start;
  EXPECT_NEAR(std::sqrt(miss.squaredLength()), 20.57, 0.005);
  EXPECT_GT(trip.missedBy, 20.57);
  EXPECT_NE(trip.ball, 0u);
}

// A second reversal comes back to where the first left the run: the state
// of its tick, unreversed.
TEST(Reverse, ASecondReversalComesBackToTheFirstOnesTick) {
  Session session;
  session.start(Scene{});
  for (int t = 0; t < 10; ++t) session.tick();
  const std::vector<Ball> atTen = session.world().balls;
  session.reverse();
  for (int t = 0; t < 5; ++t) session.tick();
  session.reverse();
  EXPECT_EQ(session.historyStart(), 15u);
  EXPECT_EQ(session.backAt(), 20u);
  for (int t = 0; t < 5; ++t) session.tick();
  // Back at tick 10's state as it was before the first reversal: the
  // negated velocities of the second history's start, the reversed state.
  std::vector<Ball> reversedAtTen = atTen;
  for (Ball& b : reversedAtTen) b.velocity = {-b.velocity.x, -b.velocity.y, -b.velocity.z};
  EXPECT_TRUE(session.roundTrip().exact);
  EXPECT_TRUE(RoundTrip::compare(session.world().balls, reversedAtTen).exact);
}

// The balls only: the view goes on turning, so the hash at tick 2N is not
// tick 0's.
TEST(Reverse, LeavesTheViewTurning) {
  Session session;
  session.start(Scene{});
  const std::uint64_t atStart = hashWorld(session.world());
  for (int t = 0; t < 20; ++t) session.tick();
  const float angleX = session.world().angleX;
  session.reverse();
  EXPECT_EQ(session.world().angleX, angleX);
  for (int t = 0; t < 20; ++t) session.tick();
  EXPECT_TRUE(session.roundTrip().exact);
  EXPECT_NE(hashWorld(session.world()), atStart);
}

TEST(Reverse, IsRefusedWhileSeeking) {
  Session session;
  session.start(Scene{});
  session.seek(1000);
  session.seekSlice(10);
  EXPECT_FALSE(session.reverse());
  EXPECT_FALSE(session.reversed());
}

}  // namespace
