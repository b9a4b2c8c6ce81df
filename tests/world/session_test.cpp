// The session that the page and balls-sim run: its ticks, its time, its
// selection and its far ticks, each state the one balls-sim prints for the
// same scene and tick.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/allocation_counter.h"
#include "tests/support/golden_hash.h"
#include "tests/support/run_program.h"
#include "tests/support/scene_of.h"
#include "world/scene_text.h"
#include "world/session.h"
#include "world/world_hash.h"

namespace {

// What balls-sim --hash prints for the scene after that many ticks.
std::string simHash(const char* scene, std::uint64_t ticks) {
  // An empty scene text stands for the default scene and passes no --scene option. The hash is the
  // first 16 characters printed, the same width that hex16 gives on the session's side.
  std::vector<std::string> args{"--ticks", std::to_string(ticks), "--hash"};
  if (*scene) args.insert(args.begin(), {"--scene", scene});
  const ProgramResult result = runProgram(BALLS_SIM_PATH, args);
  EXPECT_EQ(result.status, 0) << result.err;
  return result.out.substr(0, 16);
}

// Turns on both records, for the tests that read exchanges, totals or history. SessionRuns also
// runs a session without it, to show that keeping records does not change the motion.
Session::Keeps everything() {
  Session::Keeps keeps;
  keeps.exchanges = true;
  keeps.totals = true;
  return keeps;
}

// A scene text, empty for the default scene, and the tick at which its state is compared.
struct SceneCase {
  const char* scene;
  std::uint64_t ticks;
};

void PrintTo(const SceneCase& c, std::ostream* out) {
  *out << (*c.scene ? c.scene : "(the default)") << " at " << c.ticks;
}

class SessionRuns : public ::testing::TestWithParam<SceneCase> {};

// Ticked one at a time, stepped while paused, or sought in slices: the same
// state as balls-sim's, whatever the session keeps.
TEST_P(SessionRuns, ToTheStateBallsSimPrints) {
  const SceneCase& c = GetParam();
  const std::string expected = simHash(c.scene, c.ticks);

  // Three sessions reach the same tick by different ways, and each is compared with the hash from
  // the separate program rather than with one another.
  Session ticked(everything());
  ticked.start(sceneOf(c.scene));
  for (std::uint64_t i = 0; i < c.ticks; ++i) ticked.tick();
  EXPECT_EQ(ticked.tickNumber(), c.ticks);
  EXPECT_EQ(hex16(hashWorld(ticked.world())), expected) << "ticked";

  Session stepped;
  stepped.start(sceneOf(c.scene));
  stepped.setPaused(true);
  for (std::uint64_t i = 0; i < c.ticks; ++i) ASSERT_TRUE(stepped.step());
  EXPECT_EQ(hex16(hashWorld(stepped.world())), expected) << "stepped";

  Session sought(everything());
  sought.start(sceneOf(c.scene));
  sought.seek(c.ticks);
  EXPECT_TRUE(sought.paused()) << "a seek pauses";
  std::uint64_t slices = 0;
  // seekSlice returns true once the target is reached, so the body runs just for unfinished
  // slices. For 2500 ticks it sees 1000 and 2000, and the third call does the last 500 and ends
  // the loop.
  while (!sought.seekSlice(1000)) {
    ++slices;
    EXPECT_EQ(sought.tickNumber(), slices * 1000) << "a slice works at most its ticks";
  }
  EXPECT_FALSE(sought.seeking());
  EXPECT_EQ(sought.tickNumber(), c.ticks);
  EXPECT_EQ(hex16(hashWorld(sought.world())), expected) << "sought";
}

// Tick 0 covers a seek to where the session already is, which must still pause it. 2500 and 1200
// are not multiples of the slice of 1000, so their last slice is a short one.
INSTANTIATE_TEST_SUITE_P(Scenes, SessionRuns,
                         ::testing::Values(SceneCase{"", 0}, SceneCase{"", 34}, SceneCase{"", 5000},
                                           SceneCase{"sheet=6&restitution=0.5", 2500},
                                           SceneCase{"walls=0.5&velocity=5,5,5", 3000},
                                           SceneCase{"mass=equal&grid=2", 1200}));

TEST(SessionTime, StepsOnlyWhilePaused) {
  Session session;
  session.start(Scene{});
  EXPECT_FALSE(session.paused()) << "a session starts running";
  EXPECT_FALSE(session.step());
  EXPECT_EQ(session.tickNumber(), 0u) << "a step while running does nothing";
  session.setPaused(true);
  EXPECT_TRUE(session.step());
  EXPECT_EQ(session.tickNumber(), 1u);
}

TEST(SessionTime, TakesTheFourSpeedsOnly) {
  struct {
    int slowdown;
    bool taken;
  } const cases[] = {{1, true},  {2, true},  {4, true},   {8, true},
                     {0, false}, {3, false}, {16, false}, {-1, false}};
  for (const auto& c : cases) {
    Session session;
    // Sets 4 first, so that a refused value can be seen to leave the earlier speed in place.
    ASSERT_TRUE(session.setSlowdown(4));
    EXPECT_EQ(session.setSlowdown(c.slowdown), c.taken) << c.slowdown;
    EXPECT_EQ(session.slowdown(), c.taken ? c.slowdown : 4) << c.slowdown;
  }
}

TEST(SessionReset, GoesBackToTickZeroOfItsSceneWithTheSameColours) {
  Session session;
  session.start(sceneOf("sheet=6"));
  const std::uint64_t atStart = hashWorld(session.world());
  // The last ball belongs to the sheet, whose colours come from the random generator. Were the
  // generator to run on from where the first start left it, this colour would differ after the
  // reset.
  const std::uint32_t colour = session.world().balls.back().color;
  session.setPaused(true);
  session.setSlowdown(8);
  // tick() moves the world even while paused; the pause holds back neither it nor a seek, and
  // step() even requires it.
  for (int i = 0; i < 100; ++i) session.tick();
  session.reset();
  EXPECT_EQ(session.tickNumber(), 0u);
  EXPECT_EQ(hashWorld(session.world()), atStart);
  EXPECT_EQ(session.world().balls.back().color, colour) << "the pastel colours of a first start";
  EXPECT_TRUE(session.paused()) << "a reset keeps the time as it was";
  EXPECT_EQ(session.slowdown(), 8);
}

// Ball counts are 1 + 27 for the large ball and the grid plus the square of sheet: 53, 64 and 28
// here. Index 52 exists in the first two scenes, but the third ends at index 27.
TEST(SessionSelection, KeepsABallThatTheNewSceneHasAndOnlyThat) {
  Session session;
  session.start(Scene{});  // 53 balls
  session.select(52);
  EXPECT_EQ(session.selected(), 52);
  session.start(sceneOf("sheet=6"));  // 64
  EXPECT_EQ(session.selected(), 52);
  session.start(sceneOf("sheet=0"));  // 28
  EXPECT_EQ(session.selected(), -1);
  for (int index : {-2, 28, 1000}) {
    // Selects a real ball before each bad index, so that -1 shows the selection being cleared and
    // not merely left as it was.
    session.select(3);
    session.select(index);
    EXPECT_EQ(session.selected(), -1) << index;
  }
}

TEST(SessionSeek, CancelledStaysAtTheTickReachedPaused) {
  Session session;
  session.start(Scene{});
  // A target far beyond the two slices, so the seek is still under way when it is cancelled. The
  // slices make 2 x 700 = 1400 ticks, the state compared below.
  session.seek(100000000);
  EXPECT_FALSE(session.seekSlice(700));
  EXPECT_FALSE(session.seekSlice(700));
  session.cancelSeek();
  EXPECT_FALSE(session.seeking());
  EXPECT_TRUE(session.seekSlice(700)) << "nothing left to seek";
  EXPECT_EQ(session.tickNumber(), 1400u);
  EXPECT_TRUE(session.paused());
  EXPECT_EQ(hex16(hashWorld(session.world())), simHash("", 1400));
}

TEST(SessionSeek, BehindTheTickShownStartsTheSceneAgain) {
  Session session;
  session.start(sceneOf("grid=2"));
  for (int i = 0; i < 500; ++i) session.tick();
  session.seek(200);
  // From tick 0 again, slices of 64 end at 64, 128 and 192, and a last one of 8 ticks reaches 200.
  while (!session.seekSlice(64)) {
  }
  EXPECT_EQ(session.tickNumber(), 200u);
  EXPECT_EQ(hex16(hashWorld(session.world())), simHash("grid=2", 200));
}

// The totals once a tick, as the world sums them, and a history of the
// ticks just before the one shown, even after a seek from far behind.
TEST(SessionTotals, AreTheWorldsEachTickAndTheHistoryTheLastTicksInOrder) {
  Session session(everything());
  session.start(Scene{});
  session.seek(5000);
  // Slices of 333 do not divide 5000: fifteen reach 4995 and the sixteenth adds 5. The history
  // must run on without a gap across that join.
  while (!session.seekSlice(333)) {
  }
  const TotalsHistory& history = session.history();
  ASSERT_EQ(history.count, TotalsHistory::kLength);
  EXPECT_EQ(history.tickAt(history.count - 1), 5000u);
  for (std::size_t i = 1; i < history.count; ++i)
    ASSERT_EQ(history.tickAt(i), history.tickAt(i - 1) + 1) << i;

  // Each sample is the totals of the world at its tick.
  Session plain;
  // A second session, run up to the oldest tick in the history and then ticked beside it, gives
  // the totals to compare with. The limit of 100000 ticks is far above the distance, so one call
  // gets there.
  plain.start(Scene{});
  plain.runToward(history.tickAt(0), 100000);
  for (std::size_t i = 0; i < history.count; ++i) {
    const MotionTotals totals = MotionTotals::of(plain.world().balls);
    ASSERT_EQ(history.at(i).kineticEnergy, totals.kineticEnergy) << history.tickAt(i);
    ASSERT_EQ(history.at(i).momentum.x, totals.momentum.x) << history.tickAt(i);
    plain.tick();
  }
  // The seek left the session paused, yet this tick counts and is added at the end of the history.
  session.tick();
  EXPECT_EQ(session.totals().kineticEnergy, MotionTotals::of(session.world().balls).kineticEnergy);
  EXPECT_EQ(session.history().tickAt(session.history().count - 1), 5001u);
}

// Tick 34 of the demo's scene has two exchanges and tick 35 one
// (balls-sim --collisions --ticks 35).
TEST(SessionExchanges, AreTheLastTicksOnly) {
  Session session(everything());
  session.start(Scene{});
  // Runs toward tick 34 by at most 100 ticks, so the one call reaches it. Its first exchange is
  // between the large ball, 0, and the first ball of the grid, 1.
  session.runToward(34, 100);
  ASSERT_EQ(session.exchanges().count, 2u);
  EXPECT_EQ(session.exchanges().entries[0].first, 0u);
  EXPECT_EQ(session.exchanges().entries[0].second, 1u);
  session.tick();
  ASSERT_EQ(session.exchanges().count, 1u) << "tick 34's are let go";
  // Grid balls are numbered 1 + 9i + 3j + k, so 10 and 19 are neighbours along x, at i = 1 and i =
  // 2.
  EXPECT_EQ(session.exchanges().entries[0].first, 10u);
  EXPECT_EQ(session.exchanges().entries[0].second, 19u);
}

// The count is taken after the start and the selection, which are free to allocate. The seek goes
// forward, from tick 2000 to 4000, so it does not start the scene again. Ticks, slices and a
// paused step must then all work in the memory already held, with both records kept and the
// largest sheet in play.
TEST(SessionTicks, AllocateNothingOnceStarted) {
  Session session(everything());
  session.start(sceneOf("sheet=7&velocity=5,5,5"));
  session.select(3);
  const std::size_t before = allocationCount();
  for (int i = 0; i < 2000; ++i) session.tick();
  session.seek(4000);
  while (!session.seekSlice(100)) {
  }
  session.setPaused(true);
  session.step();
  EXPECT_EQ(allocationCount(), before);
}

}  // namespace
