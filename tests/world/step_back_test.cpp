// A step back shows the tick before exactly: the state of a plain run to
// it, from the session's checkpoints, in any scene, after a seek, a reversal
// or a turn of the view, with the twin, and without allocating.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/allocation_counter.h"
#include "tests/support/scene_of.h"
#include "world/random.h"
#include "world/scene_text.h"
#include "world/session.h"
#include "world/world_hash.h"

namespace {

// A plain world of the scene, as balls-sim runs it, tick by tick: its hash
// and the number of exchanges of each tick up to last.
struct PlainRun {
  std::vector<std::uint64_t> hashes;
  std::vector<std::size_t> exchanges;
};

PlainRun plainRun(const Scene& scene, std::uint64_t last) {
  randomState = 1;
  World world;
  world.populate(scene);
  ExchangeLog log;
  log.reserveFor(world.balls.size());
  world.exchanges = &log;
  PlainRun run;
  run.hashes.push_back(hashWorld(world));
  run.exchanges.push_back(0);
  for (std::uint64_t t = 0; t < last; ++t) {
    log.count = 0;
    world.advance();
    run.hashes.push_back(hashWorld(world));
    run.exchanges.push_back(log.count);
  }
  return run;
}

struct StepBackCase {
  const char* name;
  const char* scene;
  std::uint64_t to;     // run to this tick
  std::uint64_t steps;  // then step back this many times
  bool seek;            // get there by a seek in slices rather than ticks
  bool twin;            // with the twin
};

void PrintTo(const StepBackCase& c, std::ostream* out) {
  *out << c.name;
}

class StepBack : public ::testing::TestWithParam<StepBackCase> {};

TEST_P(StepBack, ShowsEachTickBeforeAsAPlainRunGivesIt) {
  const StepBackCase& c = GetParam();
  const Scene scene = sceneOf(c.scene);
  Session::Keeps keeps;
  keeps.exchanges = keeps.totals = keeps.checkpoints = keeps.paths = true;
  Session session(keeps);
  session.start(scene);
  std::string error;
  if (c.twin) {
    ASSERT_TRUE(session.startTwin(Twin::Change{}, error)) << error;
  }
  if (c.seek) {
    session.seek(c.to);
    while (!session.seekSlice(997)) {
    }
  } else {
    while (session.tickNumber() < c.to) session.tick();
  }
  session.setPaused(true);
  const PlainRun plain = plainRun(scene, c.to);
  const PlainRun twin = c.twin ? plainRun(session.twin().scene(), c.to) : PlainRun{};
  const std::uint64_t bound =
      std::max<std::uint64_t>(Checkpoints::kNear, session.checkpoints().spacing());
  for (std::uint64_t step = 1; step <= c.steps; ++step) {
    ASSERT_TRUE(session.stepBack()) << "at tick " << session.tickNumber();
    const std::uint64_t tick = c.to - step;
    ASSERT_EQ(session.tickNumber(), tick);
    ASSERT_EQ(hashWorld(session.world()), plain.hashes[tick]) << "tick " << tick;
    ASSERT_EQ(session.exchanges().count, plain.exchanges[tick]) << "tick " << tick;
    ASSERT_LE(session.lastReplay(), bound) << "tick " << tick;
    if (c.twin) {
      ASSERT_EQ(hashWorld(session.twin().world()), twin.hashes[tick]) << "tick " << tick;
    }
    // The histories end at the tick shown; stepped back past what they
    // held, they start again there.
    ASSERT_GT(session.history().count, 0u);
    ASSERT_EQ(session.history().tickAt(session.history().count - 1), tick);
    ASSERT_GT(session.paths().count(), 0u);
    ASSERT_EQ(session.paths().tickAt(session.paths().count() - 1), tick);
    if (c.twin) {
      ASSERT_EQ(session.twin().tickAt(session.twin().historyCount() - 1), tick);
    }
  }
  // And forward again: the same run.
  for (int t = 0; t < 3; ++t) session.step();
  EXPECT_EQ(hashWorld(session.world()), plain.hashes[c.to - c.steps + 3]);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StepBack,
    ::testing::Values(
        // Down to tick 0, and across the first collision (tick 34).
        StepBackCase{"ToTheStart", "", 100, 100, false, false},
        // Below the near copies (64 of them, 64 ticks apart): rebuilt from the spine.
        StepBackCase{"BelowTheNearCopies", "", 9000, 4200, false, false},
        // After the spine has thinned (1468 copies 64 apart hold 93 952
        // ticks), and below the near copies, which are made again from it.
        StepBackCase{"AfterTheSpineThinned", "", 100000, 4300, false, false},
        StepBackCase{"AfterASeek", "", 20000, 300, true, false},
        StepBackCase{"AFastCrowdedScene", "sheet=7&grid=3&radius=5&velocity=5,5,5", 3000, 200,
                     false, false},
        StepBackCase{"InelasticEqualMasses", "mass=equal&restitution=0.5&walls=0.9", 2000, 150,
                     false, false},
        StepBackCase{"WithTheTwin", "", 6000, 300, false, true},
        StepBackCase{"WithTheTwinAfterASeek", "sheet=6", 5000, 100, true, true}),
    [](const auto& info) { return info.param.name; });

TEST(StepBackRefused, AtTickZeroWhenRunningWithoutCheckpointsAndWhileSeeking) {
  Session::Keeps keeps;
  keeps.checkpoints = true;
  Session session(keeps);
  session.start(Scene{});
  session.setPaused(true);
  EXPECT_FALSE(session.stepBack()) << "tick 0";
  session.step();
  session.setPaused(false);
  EXPECT_FALSE(session.stepBack()) << "running";
  session.seek(500);
  session.seekSlice(10);
  EXPECT_FALSE(session.stepBack()) << "seeking";
  EXPECT_EQ(session.tickNumber(), 11u);

  Session plain;
  plain.start(Scene{});
  plain.setPaused(true);
  plain.step();
  EXPECT_FALSE(plain.stepBack()) << "without checkpoints";
  EXPECT_EQ(plain.tickNumber(), 1u);
}

// A reversal starts a new history: a step back goes down to the reversed
// state of its tick, and no further.
TEST(StepBackAcrossAReversal, GoesDownToTheReversedStateAndNoFurther) {
  Session::Keeps keeps;
  keeps.checkpoints = true;
  Session session(keeps);
  session.start(Scene{});
  for (int t = 0; t < 500; ++t) session.tick();
  session.reverse();
  const std::uint64_t reversed = hashWorld(session.world());
  for (int t = 0; t < 150; ++t) session.tick();
  const std::uint64_t at649 = [&] {
    Session other;
    other.start(Scene{});
    for (int t = 0; t < 500; ++t) other.tick();
    other.reverse();
    for (int t = 0; t < 149; ++t) other.tick();
    return hashWorld(other.world());
  }();
  session.setPaused(true);
  ASSERT_TRUE(session.stepBack());
  EXPECT_EQ(hashWorld(session.world()), at649);
  for (int t = 0; t < 149; ++t) ASSERT_TRUE(session.stepBack());
  EXPECT_EQ(session.tickNumber(), 500u);
  EXPECT_EQ(hashWorld(session.world()), reversed);
  EXPECT_FALSE(session.stepBack());
}

// A turn given to the view stays; the balls are tick N - 1's exactly.
TEST(StepBackAfterATurn, KeepsTheTurnAndGivesTheBallsExactly) {
  Session::Keeps keeps;
  keeps.checkpoints = true;
  Session session(keeps);
  session.start(Scene{});
  for (int t = 0; t < 300; ++t) session.tick();
  session.view().turn(40, -25);
  const float turnedX = session.world().angleX;
  const float turnedY = session.world().angleY;
  session.setPaused(true);
  ASSERT_TRUE(session.stepBack());

  randomState = 1;
  World plain;
  plain.populate();
  for (int t = 0; t < 299; ++t) plain.advance();
  for (std::size_t i = 0; i < plain.balls.size(); ++i) {
    ASSERT_EQ(0, std::memcmp(&plain.balls[i].position, &session.world().balls[i].position,
                             sizeof(Vector3)));
  }
  EXPECT_NEAR(session.world().angleX, turnedX - 0.01f, 1e-3f);
  EXPECT_NEAR(session.world().angleY, turnedY - 0.03f, 1e-3f);
  EXPECT_NE(session.world().angleX, plain.angleX) << "the turn was lost";
}

// Ticks, steps back and a seek, with every study feature on, allocate
// nothing once the session has started.
TEST(StudyFeatures, AllocateNothingAfterTheStart) {
  Session::Keeps keeps;
  keeps.exchanges = keeps.totals = keeps.checkpoints = keeps.paths = true;
  Session session(keeps);
  session.start(sceneOf("sheet=7&grid=3&radius=5&velocity=5,5,5"));
  std::string error;
  ASSERT_TRUE(session.startTwin(Twin::Change{0, -1}, error)) << error;
  session.ballRows();
  const std::size_t before = allocationCount();
  for (int t = 0; t < 8000; ++t) session.tick();
  session.setPaused(true);
  for (int t = 0; t < 200; ++t) session.stepBack();
  session.reverse();
  session.seek(12000);
  while (!session.seekSlice(1000)) {
  }
  session.ballRows();
  session.centreOfMass();
  session.contactReach();
  EXPECT_EQ(allocationCount(), before);
}

// The bound that a step back's replay keeps: at most 4096 ticks up to this
// tick in every scene, the largest with its twin included.
TEST(CheckpointRoom, HoldsTheStepBackBoundToTwoMillionTicksInTheLargestScene) {
  Session::Keeps keeps;
  keeps.checkpoints = true;
  Session session(keeps);
  session.start(sceneOf("sheet=7&grid=3"));
  std::string error;
  ASSERT_TRUE(session.startTwin(Twin::Change{}, error));
  EXPECT_GE(session.checkpoints().spineCount() * 4096, 1900000u);
  EXPECT_EQ(session.checkpoints().spacing(), Checkpoints::kNear);
}

// The spine thins only when full: its spacing is the least that covers the
// history, kNear times a power of two.
TEST(CheckpointRoom, ThinsTheSpineOnlyAsFarAsTheHistoryNeeds) {
  Session::Keeps keeps;
  keeps.checkpoints = true;
  Session session(keeps);
  session.start(Scene{});
  std::uint64_t expected = Checkpoints::kNear;
  while (session.tickNumber() < 200000) {
    session.tick();
    const std::uint64_t tick = session.tickNumber();
    while (session.checkpoints().spineCount() * expected <= tick) expected *= 2;
    ASSERT_EQ(session.checkpoints().spacing(), expected) << "at tick " << tick;
  }
  EXPECT_EQ(expected, 256u);
}

}  // namespace
