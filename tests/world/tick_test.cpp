#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/allocation_counter.h"
#include "tests/support/world_checks.h"
#include "world/random.h"
#include "world/scene_text.h"
#include "world/world.h"

namespace {

// Rounding allowed where a result passes through a square root or a division
// that is not exact: a few ulps of values near 1.
constexpr double kRounding = 1e-14;

Ball still(std::int32_t radius, Vector3 position) {
  return Ball(0xFFFFFF, position, radius, Vector3{});
}

Ball moving(std::int32_t radius, Vector3 position, Vector3 velocity) {
  return Ball(0xFFFFFF, position, radius, velocity);
}

World worldOf(std::vector<Ball> balls) {
  World world;
  world.balls = std::move(balls);
  return world;
}

void expectVector(const Vector3& actual, const Vector3& expected, const char* what) {
  EXPECT_EQ(actual.x, expected.x) << what;
  EXPECT_EQ(actual.y, expected.y) << what;
  EXPECT_EQ(actual.z, expected.z) << what;
}

void expectNear(const Vector3& actual, const Vector3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, kRounding) << what;
  EXPECT_NEAR(actual.y, expected.y, kRounding) << what;
  EXPECT_NEAR(actual.z, expected.z, kRounding) << what;
}

// Every ball from first on has the position and velocity it had before.
void expectUnchanged(const std::vector<Ball>& balls, const std::vector<Ball>& before,
                     std::size_t first = 0) {
  for (std::size_t i = first; i < before.size(); ++i) {
    expectVector(balls[i].position, before[i].position, "position");
    expectVector(balls[i].velocity, before[i].velocity, "velocity");
  }
}

Vector3 momentum(const std::vector<Ball>& balls) {
  return MotionTotals::of(balls).momentum;
}

TEST(Advance, FirstTickMovesOnlyTheLargeBallAndTurnsTheView) {
  randomState = 1;
  World world;
  world.populate();
  const std::vector<Ball> before = world.balls;
  world.advance();

  // Far from the walls and the others, it moves by its velocity and keeps it.
  Vector3 moved = before[0].position;
  moved += before[0].velocity;
  expectVector(world.balls[0].position, moved, "ball 0 position");
  expectVector(world.balls[0].velocity, before[0].velocity, "ball 0 velocity");
  expectUnchanged(world.balls, before, 1);  // the resting balls
  EXPECT_EQ(world.angleX, World{}.angleX + 0.01f);
  EXPECT_EQ(world.angleY, World{}.angleY + 0.03f);
}

// Pairs on the x axis, where every step of the exchange is exact.
struct HeadOnCase {
  const char* name;
  Vector3 velocityA, velocityB;  // A is at the origin, B at (3.5, 0, 0), both radius 2
  Vector3 afterA, afterB;
};

// Tests are listed by the case's name rather than its bytes.
void PrintTo(const HeadOnCase& c, std::ostream* out) {
  *out << c.name;
}

class HeadOn : public ::testing::TestWithParam<HeadOnCase> {};

TEST_P(HeadOn, PushesApartByHalfTheOverlapAndExchangesVelocity) {
  const HeadOnCase& c = GetParam();
  World world = worldOf({moving(2, {0, 0, 0}, c.velocityA), moving(2, {3.5, 0, 0}, c.velocityB)});
  world.resolveCollisions(0, world.balls[0]);
  expectVector(world.balls[0].position, {-0.25, 0, 0}, "A position");
  expectVector(world.balls[1].position, {3.75, 0, 0}, "B position");
  expectVector(world.balls[0].velocity, c.afterA, "A velocity");
  expectVector(world.balls[1].velocity, c.afterB, "B velocity");
}

INSTANTIATE_TEST_SUITE_P(
    EqualMasses, HeadOn,
    ::testing::Values(HeadOnCase{"Approaching", {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
                      // No test of the direction: a separating pair exchanges too.
                      HeadOnCase{"Separating", {-1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}}),
    [](const auto& info) { return info.param.name; });

// Head on along x, A (mass 8) at 1 a tick onto B (mass 8) at rest: the
// share e of the relative speed is kept, and all of the momentum.
struct RestitutionCase {
  const char* name;
  double restitution;
  double afterA, afterB;  // exact: every step is a sum of halves
};

void PrintTo(const RestitutionCase& c, std::ostream* out) {
  *out << c.name;
}

class Restitution : public ::testing::TestWithParam<RestitutionCase> {};

TEST_P(Restitution, KeepsItsShareOfTheRelativeSpeedAndAllTheMomentum) {
  const RestitutionCase& c = GetParam();
  World world = worldOf({moving(2, {0, 0, 0}, {1, 0, 0}), still(2, {3.5, 0, 0})});
  world.restitution = c.restitution;
  world.resolveCollisions(0, world.balls[0]);
  expectVector(world.balls[0].velocity, {c.afterA, 0, 0}, "A velocity");
  expectVector(world.balls[1].velocity, {c.afterB, 0, 0}, "B velocity");
  EXPECT_EQ(world.balls[1].velocity.x - world.balls[0].velocity.x, c.restitution);
  EXPECT_EQ(world.balls[0].velocity.x + world.balls[1].velocity.x, 1.0) << "momentum / 8";
}

INSTANTIATE_TEST_SUITE_P(HeadOn, Restitution,
                         ::testing::Values(RestitutionCase{"Elastic", 1.0, 0.0, 1.0},
                                           RestitutionCase{"Half", 0.5, 0.25, 0.75},
                                           RestitutionCase{"Inelastic", 0.0, 0.5, 0.5}),
                         [](const auto& info) { return info.param.name; });

// Both of unequal mass, obliquely: the speed along n after is the one the
// restitution formula gives, and across n nothing changes.
TEST(Restitution, LowersTheEnergyButKeepsTheMomentumOfAnObliqueUnequalPair) {
  World world =
      worldOf({moving(4, {0, 0, 0}, {1, 0.5, -0.25}), moving(1, {1.5, 2, 0}, {0, -1, 0})});
  world.restitution = 0.25;
  const double energy = kineticEnergy(world.balls);
  const Vector3 momentum0 = momentum(world.balls);
  world.resolveCollisions(0, world.balls[0]);
  expectNear(momentum(world.balls), momentum0, "momentum");
  EXPECT_LT(kineticEnergy(world.balls), energy);
  const Vector3 n{0.6, 0.8, 0};
  const double relativeBefore = dot(Vector3{0, -1, 0}, n) - dot(Vector3{1, 0.5, -0.25}, n);
  const double relativeAfter = dot(world.balls[1].velocity, n) - dot(world.balls[0].velocity, n);
  EXPECT_NEAR(relativeAfter, -0.25 * relativeBefore, kRounding);
}

// The record of a tick's exchanges: both pairs of the first contact, in the
// order the scan settles them, with the speeds along n the exchange gave.
TEST(Exchanges, AreRecordedWhenAskedAndMatchTheVelocities) {
  World world = worldOf({moving(2, {-1, 0, 0}, {1, 0, 0}), still(2, {3.5, 0, 0})});
  ExchangeLog log;
  log.reserveFor(world.balls.size());
  world.exchanges = &log;
  world.advance();
  ASSERT_EQ(log.count, 1u);
  const Exchange& e = log.entries[0];
  EXPECT_EQ(e.first, 0u);
  EXPECT_EQ(e.second, 1u);
  expectVector(e.normal, {1, 0, 0}, "normal");
  EXPECT_EQ(e.firstBefore, 1.0);
  EXPECT_EQ(e.secondBefore, 0.0);
  EXPECT_EQ(e.firstAfter, 0.0);
  EXPECT_EQ(e.secondAfter, 1.0);
}

// Pins the demo's scene: its first contact, which the guide works through.
TEST(Exchanges, FirstContactOfTheStartingSceneStrikesTheGridTwice) {
  SCOPED_TRACE(
      "this test pins the first contact of the specified starting scene; if world/scene.h's "
      "defaults changed it on purpose, change this test and the guide (docs/physics.md) with it");
  randomState = 1;
  World world;
  world.populate();
  ExchangeLog log;
  log.reserveFor(world.balls.size());
  world.exchanges = &log;
  int tick = 0;
  while (log.count == 0 && tick < 1000) {
    ++tick;
    world.advance();
  }
  // The large ball reaches the grid's corner ball, which then strikes the next.
  EXPECT_EQ(tick, 34) << "the first exchange comes at tick 34 of the starting scene";
  ASSERT_EQ(log.count, 2u);
  EXPECT_EQ(log.entries[0].first, 0u);
  EXPECT_EQ(log.entries[0].second, 1u);
  EXPECT_EQ(log.entries[1].first, 1u);
  EXPECT_EQ(log.entries[1].second, 10u);
}

// Each ball of an exchange gains momentum along the line of centres, the
// two equal and opposite up to rounding, and each gain is what its velocity
// changed by, times its mass: at the demo's first contact, ball 0 (mass 64)
// gives ball 1 (mass 8) 128/72 of its speed along n, times 8.
TEST(Exchanges, GainEqualAndOppositeMomentaThatTheVelocitiesShow) {
  randomState = 1;
  World world;
  world.populate();
  ExchangeLog log;
  log.reserveFor(world.balls.size());
  world.exchanges = &log;
  for (int tick = 0; tick < 33; ++tick) world.advance();
  const std::vector<Ball> before = world.balls;
  log.count = 0;
  world.advance();
  ASSERT_GE(log.count, 1u);
  const Exchange& e = log.entries[0];
  const Vector3 gainA = e.firstGain(world.balls[e.first].mass);
  const Vector3 gainB = e.secondGain(world.balls[e.second].mass);
  EXPECT_NEAR(gainA.x + gainB.x, 0.0, 1e-13);
  EXPECT_NEAR(gainA.y + gainB.y, 0.0, 1e-13);
  EXPECT_NEAR(gainA.z + gainB.z, 0.0, 1e-13);
  EXPECT_LT(dot(gainA, e.normal), 0.0) << "the large ball loses momentum along n";
  EXPECT_NEAR(dot(gainB, e.normal), 8 * 128.0 / 72 * e.firstBefore, 1e-12);
  // Ball 0 takes part in this exchange alone: its velocity changed by it.
  const Vector3 changeA = world.balls[0].velocity - before[0].velocity;
  EXPECT_NEAR(changeA.x * 64, gainA.x, 1e-12);
  EXPECT_NEAR(changeA.z * 64, gainA.z, 1e-12);
}

// Recording costs the tick no allocation once the room is reserved, and
// changes none of its bits. The scene is written out, so that it has
// exchanges whatever the defaults.
TEST(Exchanges, RecordingAllocatesNothingAndChangesNoBit) {
  Scene scene;
  std::string error;
  ASSERT_TRUE(parseScene("sheet=5&grid=3&radius=4&velocity=1,1,1", scene, error)) << error;
  randomState = 1;
  World plain;
  plain.populate(scene);
  randomState = 1;
  World recorded;
  recorded.populate(scene);
  ExchangeLog log;
  log.reserveFor(recorded.balls.size());
  recorded.exchanges = &log;
  const std::size_t before = allocationCount();
  std::size_t total = 0;
  for (int tick = 0; tick < 5000; ++tick) {
    log.count = 0;
    recorded.advance();
    total += log.count;
  }
  EXPECT_EQ(allocationCount(), before);
  for (int tick = 0; tick < 5000; ++tick) plain.advance();
  EXPECT_GT(total, 0u);
  for (std::size_t i = 0; i < plain.balls.size(); ++i) {
    expectVector(recorded.balls[i].position, plain.balls[i].position, "position");
    expectVector(recorded.balls[i].velocity, plain.balls[i].velocity, "velocity");
  }
}

TEST(Advance, LaterBallMovesFromItsPushedPositionByItsNewVelocity) {
  World world = worldOf({moving(2, {-1, 0, 0}, {1, 0, 0}), still(2, {3.5, 0, 0})});
  world.advance();
  expectVector(world.balls[0].position, {-0.25, 0, 0}, "A position");
  expectVector(world.balls[0].velocity, {0, 0, 0}, "A velocity");
  expectVector(world.balls[1].position, {4.75, 0, 0}, "B position");
  expectVector(world.balls[1].velocity, {1, 0, 0}, "B velocity");
}

TEST(ResolveCollisions, HeavyBallHittingLightOneKeeps63Over65AndGives128Over65) {
  World world = worldOf({moving(4, {0, 0, 0}, {1, 0, 0}), still(1, {4.5, 0, 0})});
  world.resolveCollisions(0, world.balls[0]);
  EXPECT_DOUBLE_EQ(world.balls[0].velocity.x, 63.0 / 65.0);
  EXPECT_EQ(world.balls[1].velocity.x, 128.0 / 65.0);
  EXPECT_EQ(world.balls[0].velocity.y, 0.0);
  EXPECT_EQ(world.balls[1].velocity.z, 0.0);
  EXPECT_NEAR(64.0 * world.balls[0].velocity.x + world.balls[1].velocity.x, 64.0, kRounding);
}

TEST(ResolveCollisions, GlancingContactChangesOnlyTheVelocityAlongTheLineOfCentres) {
  // Centres 2.5 apart along n = (0.6, 0.8, 0), reach 3: an overlap of 0.5.
  const Ball a = moving(2, {0, 0, 0}, {1, 0.25, -0.5});
  const Ball b = moving(1, {1.5, 2, 0}, {0, -0.1, 0.2});
  World world = worldOf({a, b});
  world.resolveCollisions(0, world.balls[0]);
  const Ball& a2 = world.balls[0];
  const Ball& b2 = world.balls[1];

  const Vector3 n{0.6, 0.8, 0};
  expectNear(a2.position, n * -0.25, "A pushed back a quarter");
  expectNear(b2.position, Vector3{1.5, 2, 0} - n * -0.25, "B pushed on a quarter");

  for (const Vector3& across : {Vector3{-0.8, 0.6, 0}, Vector3{0, 0, 1}}) {
    EXPECT_NEAR(dot(a2.velocity, across), dot(a.velocity, across), kRounding);
    EXPECT_NEAR(dot(b2.velocity, across), dot(b.velocity, across), kRounding);
  }
  EXPECT_NE(dot(a2.velocity, n), dot(a.velocity, n));

  expectNear(momentum(world.balls), momentum({a, b}), "momentum");
  EXPECT_NEAR(kineticEnergy(world.balls), kineticEnergy({a, b}), kRounding);
}

TEST(ResolveCollisions, BallsThatJustTouchDoNotCollide) {
  // Centres exactly the sum of the radii apart, and closing: no overlap yet.
  World world = worldOf({moving(2, {0, 0, 0}, {1, 0, 0}), still(2, {4, 0, 0})});
  world.resolveCollisions(0, world.balls[0]);
  expectVector(world.balls[0].position, {0, 0, 0}, "A position");
  expectVector(world.balls[0].velocity, {1, 0, 0}, "A velocity");
  expectVector(world.balls[1].position, {4, 0, 0}, "B position");
  expectVector(world.balls[1].velocity, {0, 0, 0}, "B velocity");
}

TEST(ResolveCollisions, TwoRestingBallsEndTheScanBeforeAMovingOverlap) {
  // Ball 2 overlaps ball 0 and moves, but resting ball 1 ends ball 0's scan.
  World world =
      worldOf({still(2, {0, 0, 0}), still(2, {20, 0, 0}), moving(2, {3, 0, 0}, {-1, 0, 0})});
  const std::vector<Ball> before = world.balls;
  world.resolveCollisions(0, world.balls[0]);
  expectUnchanged(world.balls, before);

  // Without the resting ball in between, the same pair is resolved.
  World direct = worldOf({before[0], before[2]});
  direct.resolveCollisions(0, direct.balls[0]);
  EXPECT_NE(direct.balls[0].position.x, 0.0);
}

TEST(ResolveCollisions, ScanGoesOnOnceAnEarlierCollisionSetTheBallMoving) {
  // Ball 1 strikes resting ball 0, so resting ball 2 no longer ends the scan
  // and resting ball 3, which overlaps ball 0, is resolved too.
  World world = worldOf({still(2, {0, 0, 0}), moving(2, {3.5, 0, 0}, {-1, 0, 0}),
                         still(2, {20, 20, 0}), still(2, {0, -3.5, 0})});
  world.resolveCollisions(0, world.balls[0]);
  EXPECT_FALSE(world.balls[0].isResting());
  EXPECT_FALSE(world.balls[3].isResting());
  EXPECT_LT(world.balls[3].position.y, -3.5);
  expectVector(world.balls[2].position, {20, 20, 0}, "far ball untouched");
}

TEST(ResolveCollisions, ScanEndsOnceACollisionBroughtTheBallToRest) {
  // Ball 0 meets equal ball 1 head-on and stops dead, so resting ball 2 ends
  // its scan, and ball 3, moving and overlapping ball 0, is not tested.
  World world = worldOf({moving(2, {0, 0, 0}, {1, 0, 0}), still(2, {3.5, 0, 0}),
                         still(2, {20, 20, 0}), moving(2, {0, -3.5, 0}, {0, 1, 0})});
  const std::vector<Ball> before = world.balls;
  world.resolveCollisions(0, world.balls[0]);
  ASSERT_TRUE(world.balls[0].isResting());
  expectVector(world.balls[1].velocity, {1, 0, 0}, "ball 1 took ball 0's velocity");
  expectUnchanged(world.balls, before, 2);
}

struct GuardCase {
  const char* name;
  Vector3 offset;  // of B from A
};

// Tests are listed by the case's name rather than its bytes.
void PrintTo(const GuardCase& c, std::ostream* out) {
  *out << c.name;
}

class CoincidentCentres : public ::testing::TestWithParam<GuardCase> {};

TEST_P(CoincidentCentres, SkipThePairInsteadOfFormingNoUnitLine) {
  World world = worldOf({moving(2, {0, 0, 0}, {1, 0, 0}), still(2, GetParam().offset)});
  const std::vector<Ball> before = world.balls;
  world.resolveCollisions(0, world.balls[0]);
  expectUnchanged(world.balls, before);
}

INSTANTIATE_TEST_SUITE_P(NoLineOfCentres, CoincidentCentres,
                         ::testing::Values(GuardCase{"SameCentre", {0, 0, 0}},
                                           // Squares that underflow to zero.
                                           GuardCase{"UnderflowingSquare", {0, 0, 1e-170}},
                                           GuardCase{"DenormalOffset", {5e-324, 0, 0}},
                                           // A subnormal square, with few significant bits.
                                           GuardCase{"SubnormalSquare", {1e-160, 0, 0}},
                                           GuardCase{"SubnormalSquareOfTwoAxes",
                                                     {0, 1e-155, -1e-155}}),
                         [](const auto& info) { return info.param.name; });

TEST(ResolveCollisions, ResolvesCentresJustFarEnoughApartForAUnitLine) {
  // The square, 2.25e-308, is just above the smallest normal double.
  World world = worldOf({moving(2, {0, 0, 0}, {0, 0, 1}), still(2, {0, 0, 1.5e-154})});
  world.resolveCollisions(0, world.balls[0]);
  expectNear(world.balls[0].position, {0, 0, -2}, "A pushed back by half of 4");
  expectNear(world.balls[1].position, {0, 0, 2}, "B pushed on by half of 4");
  expectNear(world.balls[0].velocity, {0, 0, 0}, "A stops");
  expectNear(world.balls[1].velocity, {0, 0, 1}, "B takes A's velocity");
}

struct WallCase {
  const char* name;
  std::int32_t radius;
  Vector3 position, velocity;
  Vector3 expectedPosition, expectedVelocity;
};

// Tests are listed by the case's name rather than its bytes.
void PrintTo(const WallCase& c, std::ostream* out) {
  *out << c.name;
}

class Walls : public ::testing::TestWithParam<WallCase> {};

TEST_P(Walls, ClampIntoTheBoxAndReverseTheClampedAxes) {
  const WallCase& c = GetParam();
  World world = worldOf({moving(c.radius, c.position, c.velocity)});
  world.bounceOffWalls(world.balls[0]);
  expectVector(world.balls[0].position, c.expectedPosition, "position");
  expectVector(world.balls[0].velocity, c.expectedVelocity, "velocity");
}

INSTANTIATE_TEST_SUITE_P(
    Box, Walls,
    ::testing::Values(
        WallCase{"SmallBallPastFarWall", 1, {49.5, 0, 0}, {1, 0, 0}, {49, 0, 0}, {-1, 0, 0}},
        WallCase{"LargeBallLimitedTo46", 4, {-47, 0, 48}, {-1, 0, 1}, {-46, 0, 46}, {1, 0, -1}},
        WallCase{
            "CornerReversesTwoAxes", 2, {49, -50, 0}, {1, -1, 0.5}, {48, -48, 0}, {-1, 1, 0.5}},
        WallCase{"AllThreeAxes", 1, {-60, 60, -60}, {-2, 3, -4}, {-49, 49, -49}, {2, -3, 4}},
        // Reversed whatever the sign: pushed through while heading back in.
        WallCase{"ReversesInwardMotionToo", 2, {48.5, 0, 0}, {-1, 0, 0}, {48, 0, 0}, {1, 0, 0}},
        WallCase{"ExactlyOnTheLimitIsLeftAlone",
                 4,
                 {46, -46, 46},
                 {1, -1, 1},
                 {46, -46, 46},
                 {1, -1, 1}}),
    [](const auto& info) { return info.param.name; });

TEST(Advance, LongRunStaysInsideFiniteAndKeepsItsEnergy) {
  randomState = 1;
  World world;
  world.populate();
  const double startEnergy = kineticEnergy(world.balls);
  ASSERT_GT(startEnergy, 0.0) << "nothing moves at the start, so nothing would be checked";

  for (int tick = 1; tick <= 20000; ++tick) {
    world.advance();
    ASSERT_TRUE(finiteAndInside(world)) << "tick " << tick;
  }
  // Each exchange conserves energy up to rounding only.
  EXPECT_NEAR(kineticEnergy(world.balls), startEnergy, startEnergy * 1e-12);
}

// A tick runs some 20 times a second (fewer than 25: the timer waits 40 ms
// after each tick and its frame) for as long as the demo runs, so it must
// not touch the heap: not at the start, and not once every ball moves.
TEST(Advance, AllocatesNothing) {
  randomState = 1;
  World world;
  world.populate();
  const std::size_t before = allocationCount();
  for (int tick = 0; tick < 12000; ++tick) world.advance();
  EXPECT_EQ(allocationCount(), before);
}

TEST(Advance, AnglesAccumulateInSinglePrecisionWithoutWrapping) {
  World world;  // no balls: only the view turns
  for (int tick = 0; tick < 100000; ++tick) world.advance();
  EXPECT_EQ(world.angleX, 1030.6937f);

  // Far enough out, a step is less than half a float ulp and changes nothing.
  world.angleX = 262144.0f;
  world.angleY = 524288.0f;
  world.advance();
  EXPECT_EQ(world.angleX, 262144.0f);
  EXPECT_EQ(world.angleY, 524288.0f);
}

}  // namespace
