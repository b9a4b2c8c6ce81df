#include "world/ball_paths.h"

#include <gtest/gtest.h>

#include <vector>

#include "world/random.h"
#include "world/session.h"
#include "world/world.h"

namespace {

// The last kLength ticks of every ball, as floats of where the world had
// them, oldest first: after a run of the session's ticks, and of a seek.
struct PathCase {
  const char* name;
  std::uint64_t ticks;
  bool seek;
  std::size_t held;
};

void PrintTo(const PathCase& c, std::ostream* out) {
  *out << c.name;
}

class Paths : public ::testing::TestWithParam<PathCase> {};

TEST_P(Paths, HoldTheLastTicksOfEveryBall) {
  const PathCase& c = GetParam();
  Session::Keeps keeps;
  keeps.paths = true;
  Session session(keeps);
  session.start(Scene{});
  if (c.seek) {
    session.seek(c.ticks);
    while (!session.seekSlice(333)) {
    }
  } else {
    while (session.tickNumber() < c.ticks) session.tick();
  }
  const BallPaths& paths = session.paths();
  ASSERT_EQ(paths.count(), c.held);
  ASSERT_EQ(paths.balls(), session.world().balls.size());

  randomState = 1;
  World world;
  world.populate();
  const std::uint64_t first = c.ticks + 1 - c.held;
  for (std::uint64_t t = 0; t < first; ++t) world.advance();
  for (std::size_t i = 0; i < c.held; ++i) {
    ASSERT_EQ(paths.tickAt(i), first + i);
    for (std::size_t b = 0; b < world.balls.size(); ++b) {
      const float* p = paths.at(i, b);
      ASSERT_EQ(p[0], float(world.balls[b].position.x)) << "tick " << first + i << " ball " << b;
      ASSERT_EQ(p[1], float(world.balls[b].position.y));
      ASSERT_EQ(p[2], float(world.balls[b].position.z));
      // The layout the page draws from: each tick's balls one after another.
      ASSERT_EQ(p, paths.points() + (paths.slot(i) * paths.balls() + b) * 3);
    }
    world.advance();
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, Paths,
                         ::testing::Values(PathCase{"Start", 0, false, 1},
                                           PathCase{"Short", 120, false, 121},
                                           PathCase{"Wrapped", 1000, false, BallPaths::kLength},
                                           PathCase{"Sought", 5000, true, BallPaths::kLength}),
                         [](const auto& info) { return info.param.name; });

TEST(Paths, AreNotKeptUnlessAsked) {
  Session session;
  session.start(Scene{});
  for (int t = 0; t < 10; ++t) session.tick();
  EXPECT_EQ(session.paths().count(), 0u);
  session.keepPaths(true);
  session.tick();
  EXPECT_EQ(session.paths().count(), 2u);
  session.keepPaths(false);
  session.tick();
  EXPECT_EQ(session.paths().count(), 2u);
}

// A tick that does not follow the newest starts the ring again.
TEST(Paths, NeverJump) {
  BallPaths paths;
  paths.reserveFor(1);
  const std::vector<Ball> balls{Ball(1, {1, 2, 3}, 1, {})};
  paths.record(5, balls);
  paths.record(6, balls);
  paths.record(9, balls);
  ASSERT_EQ(paths.count(), 1u);
  EXPECT_EQ(paths.tickAt(0), 9u);
  paths.record(10, balls);
  paths.forgetAfter(9);
  EXPECT_EQ(paths.count(), 1u);
}

// What a copy of the ring lacks: the newest ticks recorded since it last
// looked, whatever the ring did between (a start again, a step back that
// forgot ticks which come again, perhaps otherwise, after a reversal).
TEST(Paths, CountEveryTickRecorded) {
  BallPaths paths;
  paths.reserveFor(1);
  std::vector<Ball> balls{Ball(1, {1, 2, 3}, 1, {})};
  for (std::uint64_t t = 0; t < 5; ++t) paths.record(t, balls);
  EXPECT_EQ(paths.recorded(), 5u);
  const std::uint64_t seen = paths.recorded();
  paths.forgetAfter(2);
  balls[0].position.x = 7;
  paths.record(3, balls);  // tick 3 again, where it was not before
  EXPECT_EQ(paths.recorded() - seen, 1u);
  EXPECT_EQ(paths.at(paths.count() - 1, 0)[0], 7.0f);
  paths.record(9, balls);  // starts again
  EXPECT_EQ(paths.recorded() - seen, 2u);
  EXPECT_EQ(paths.count(), 1u);
}

}  // namespace
