// The session's study features against the built balls-sim, for the same
// scene and tick: a reversal against --reverse-at, a step back against
// --ticks N-1, the twin against its own scene text, and the rows of a tick
// against the CSV, byte for byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/ball_rows.h"
#include "tests/support/csv_text.h"
#include "tests/support/golden_hash.h"
#include "tests/support/run_program.h"
#include "tests/support/scene_of.h"
#include "world/scene_text.h"
#include "world/session.h"
#include "world/world_hash.h"

namespace {

// Each test drives an in-process Session from a scene text and gives that same text to the
// separate program, so two independent runs must meet at one tick. The parameterised tests take
// their scene and ticks from a case struct and advance the session to the wanted tick. simOut and
// csvAt fetch the program's answer, and lastRows cuts the final tick from its CSV. Most
// comparisons are made twice over, on the hash of the whole world and on the printed rows. The
// tests share nothing but this path, so they can run in any order.
const std::string kProgram = BALLS_SIM_PATH;

// A failed run is recorded with the program's stderr, but whatever stdout it gave is still
// returned, because a fatal assertion cannot be used in a function that returns a value. The
// caller's comparison then goes on.
std::string simOut(const std::vector<std::string>& args) {
  const ProgramResult result = runProgram(kProgram, args);
  EXPECT_EQ(result.status, 0) << result.err;
  return result.out;
}

// The rows balls-sim prints last, one per ball: those of tick N with
// --ticks N --every N.
std::string lastRows(const std::string& csv, std::size_t balls) {
  std::size_t at = csv.size();  // just after a newline
  // The search starts at at - 2 to step over the newline that ends the row being measured. In
  // "h\na\nb\n", at is 6, the newline found is at 3, and at becomes 4, leaving "b\n" for one ball.
  // With no earlier newline, npos + 1 wraps to 0, which ends the loop with the whole text.
  for (std::size_t rows = 0; rows < balls && at > 0; ++rows) at = csv.rfind('\n', at - 2) + 1;
  return csv.substr(at);
}

// The CSV of balls-sim --scene scene --ticks N --every N (--every only
// from 1 up), with more arguments before.
std::string csvAt(const std::string& scene, std::uint64_t tick,
                  std::vector<std::string> args = {}) {
  const std::string ticks = std::to_string(tick);
  args.insert(args.end(), {"--scene", scene, "--ticks", ticks});
  // At tick 0 the interval would be 0, so the option is left out and the program prints tick 0's
  // rows by itself.
  if (tick > 0) args.insert(args.end(), {"--every", ticks});
  return simOut(args);
}

// The reversal comes after tick number at has been reached and before the next one. Where at is
// above ticks it never comes, and both sides must then give the plain run.
struct ReverseCase {
  const char* name;
  const char* scene;
  std::uint64_t at;
  std::uint64_t ticks;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's own
// namespace; without it a failure would show the parameter as raw bytes.
void PrintTo(const ReverseCase& c, std::ostream* out) {
  *out << c.name;
}

class ReverseAt : public ::testing::TestWithParam<ReverseCase> {};

TEST_P(ReverseAt, IsTheSessionsReversalAtThatTick) {
  const ReverseCase& c = GetParam();
  Session session;
  session.start(sceneOf(c.scene));
  while (session.tickNumber() < c.ticks) {
    if (session.tickNumber() == c.at) session.reverse();
    session.tick();
  }
  // The loop ends before it can see the last tick number, so a reversal due there, as with 40 of
  // 40, is made here. At 90 of 50 neither check fires.
  if (session.tickNumber() == c.at) session.reverse();
  const std::string at = std::to_string(c.at), ticks = std::to_string(c.ticks);
  EXPECT_EQ(simOut({"--scene", c.scene, "--reverse-at", at, "--ticks", ticks, "--hash"}),
            hex16(hashWorld(session.world())) + "\n");
  const std::string csv = csvAt(c.scene, c.ticks, {"--reverse-at", at});
  EXPECT_EQ(lastRows(csv, session.world().balls.size()), session.ballRows());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ReverseAt,
    ::testing::Values(
        ReverseCase{"AtTheStart", "", 0, 10}, ReverseCase{"AtTheLastTick", "", 40, 40},
        ReverseCase{"BackFromThirtyThree", "", 33, 66},
        ReverseCase{"BackFromThirtyFour", "", 34, 68}, ReverseCase{"BeyondTheTicks", "", 90, 50},
        ReverseCase{"FastAndCrowded", "sheet=7&grid=3&radius=5&velocity=5,5,5", 400, 1000},
        ReverseCase{"Inelastic", "restitution=0.5&walls=0.8", 700, 900}),
    [](const auto& info) { return info.param.name; });

// The demo's scene, reversed at 33 and run 33 more: every ball is back at
// its start, each velocity negated; reversed at 34, not.
TEST(ReverseAt, BringsTheDemosSceneBackToTheBitFromThirtyThreeAndNotFromThirtyFour) {
  const std::size_t balls = std::size_t(Scene{}.ballCount());
  // split gives no empty part after the final newline, so there is exactly one line per ball.
  const std::vector<std::string> start = split(lastRows(csvAt("", 0), balls), '\n');
  for (const auto& [at, back] : {std::pair<int, bool>{33, true}, {34, false}}) {
    const std::vector<std::string> end =
        split(lastRows(csvAt("", 2 * at, {"--reverse-at", std::to_string(at)}), balls), '\n');
    // Fatal, because the loop below indexes end by the start's ball numbers.
    ASSERT_EQ(end.size(), balls);
    bool same = true;
    for (std::size_t i = 0; i < balls; ++i) {
      const std::vector<std::string> s = split(start[i], ','), e = split(end[i], ',');
      // Fields 4 to 6 are positions and must match as text; 7 to 9 are velocities, compared as
      // numbers since their signs differ.
      for (int k = 4; k < 7; ++k) same = same && s[k] == e[k];
      // Comparing bits makes the sign of zero count: a component that starts at 0 must come back
      // as -0.
      for (int k = 7; k < 10; ++k) same = same && sameBits(readDouble(e[k]), -readDouble(s[k]));
    }
    EXPECT_EQ(same, back) << "reversed at " << at;
  }
}

// from must be at least 1, since the tick compared is from - 1 and the type is unsigned.
struct StepBackCase {
  const char* name;
  const char* scene;
  std::uint64_t from;
};

void PrintTo(const StepBackCase& c, std::ostream* out) {
  *out << c.name;
}

class StepBackToo : public ::testing::TestWithParam<StepBackCase> {};

TEST_P(StepBackToo, ShowsWhatBallsSimGivesForTheTickBefore) {
  const StepBackCase& c = GetParam();
  Session::Keeps keeps;
  // Set before the session is built, because the constructor is what receives it.
  keeps.checkpoints = true;
  Session session(keeps);
  session.start(sceneOf(c.scene));
  session.seek(c.from);
  // seek alone does not finish the move; the slices are repeated until one returns true, and only
  // then is the session at from.
  while (!session.seekSlice(5000)) {
  }
  ASSERT_TRUE(session.stepBack());
  const std::string before = std::to_string(c.from - 1);
  EXPECT_EQ(simOut({"--scene", c.scene, "--ticks", before, "--hash"}),
            hex16(hashWorld(session.world())) + "\n");
  // For from 1 this asks for tick 0, which csvAt handles without --every.
  EXPECT_EQ(lastRows(csvAt(c.scene, c.from - 1), session.world().balls.size()), session.ballRows());
}

INSTANTIATE_TEST_SUITE_P(Runs, StepBackToo,
                         ::testing::Values(StepBackCase{"FirstTick", "", 1},
                                           StepBackCase{"FirstCollision", "", 35},
                                           StepBackCase{"Later", "", 30001},
                                           StepBackCase{"FastAndCrowded",
                                                        "sheet=7&grid=3&radius=5&velocity=5,5,5",
                                                        2048},
                                           StepBackCase{"EqualMasses", "mass=equal&sheet=2", 3001}),
                         [](const auto& info) { return info.param.name; });

struct TwinCase {
  const char* name;
  const char* scene;
  Twin::Change change;
  std::uint64_t ticks;
};

void PrintTo(const TwinCase& c, std::ostream* out) {
  *out << c.name;
}

class TwinText : public ::testing::TestWithParam<TwinCase> {};

TEST_P(TwinText, GivesBallsSimTheTwinsOwnHash) {
  const TwinCase& c = GetParam();
  Session session;
  session.start(sceneOf(c.scene));
  std::string error;
  // The twin starts before the first tick, so both worlds run the full count; the loop below ticks
  // only the session, which must carry the twin along.
  ASSERT_TRUE(session.startTwin(c.change, error)) << error;
  while (session.tickNumber() < c.ticks) session.tick();
  const std::string ticks = std::to_string(c.ticks);
  // The twin's change reaches the program only through this text, so it must hold every value
  // exactly, or the hashes part.
  EXPECT_EQ(simOut({"--scene", session.twin().sceneText(), "--ticks", ticks, "--hash"}),
            hex16(hashWorld(session.twin().world())) + "\n");
  // And the session's own world is still its scene's.
  EXPECT_EQ(simOut({"--scene", c.scene, "--ticks", ticks, "--hash"}),
            hex16(hashWorld(session.world())) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TwinText,
    ::testing::Values(TwinCase{"Default", "", {}, 2000}, TwinCase{"ZDownFive", "", {2, -5}, 1500},
                      TwinCase{
                          "FastAndCrowded", "sheet=7&grid=3&radius=5&velocity=5,5,5", {1, -1}, 800},
                      TwinCase{"SmallComponent", "velocity=0.001,-0.5,1", {0, 1}, 1200}),
    [](const auto& info) { return info.param.name; });

// The rows of a tick, as the page takes them, are balls-sim's bytes.
struct RowsCase {
  const char* name;
  const char* scene;
  std::uint64_t tick;
};

void PrintTo(const RowsCase& c, std::ostream* out) {
  *out << c.name;
}

class TickRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(TickRows, AreTheRowsBallsSimPrintsForThatTick) {
  const RowsCase& c = GetParam();
  Session session;
  session.start(sceneOf(c.scene));
  while (session.tickNumber() < c.tick) session.tick();
  const std::string csv = csvAt(c.scene, c.tick);
  const std::string rows(session.ballRows());
  // Guards the unsigned subtraction below, and is strict because the header must come before the
  // rows.
  ASSERT_GT(csv.size(), rows.size());
  EXPECT_EQ(csv.substr(csv.size() - rows.size()), rows);
  // Searching backwards from position 0 can match only there, so this asks whether the CSV begins
  // with the header.
  EXPECT_EQ(csv.rfind(kBallHeader, 0), 0u);
  // Only the header and tick 0's rows come before.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'),
            1 + (c.tick == 0 ? 1 : 2) * std::count(rows.begin(), rows.end(), '\n'));
}

// Start covers tick 0, whose rows are printed once; later ticks have two sets, so 10 balls would
// give 1 + 2 * 10 = 21 lines.
INSTANTIATE_TEST_SUITE_P(
    Scenes, TickRows,
    ::testing::Values(RowsCase{"Start", "", 0}, RowsCase{"Stirred", "", 12345},
                      RowsCase{"FastAndCrowded", "sheet=7&grid=3&radius=5&velocity=5,5,5", 777},
                      RowsCase{"EqualMassesNoSheet", "mass=equal&sheet=0&restitution=0.25", 501},
                      RowsCase{"OneBall", "sheet=0&grid=0&velocity=-0.3,2.5,0", 90}),
    [](const auto& info) { return info.param.name; });

}  // namespace
