// The twin one rounding apart: its scene and the text that balls-sim reads
// back to it, its lockstep with the session's world, and what it finds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "tests/support/scene_of.h"
#include "world/random.h"
#include "world/scene_text.h"
#include "world/session.h"
#include "world/twin.h"
#include "world/world_hash.h"

namespace {

struct TextCase {
  const char* name;
  const char* scene;
  Twin::Change change;
  const char* text;  // the twin's scene text, or nullptr when refused
  const char* why;   // part of the refusal
};

void PrintTo(const TextCase& c, std::ostream* out) {
  *out << c.name;
}

class TwinScene : public ::testing::TestWithParam<TextCase> {};

TEST_P(TwinScene, IsWrittenAsTextThatReadsBackToItOrRefused) {
  const TextCase& c = GetParam();
  Twin twin;
  std::string error;
  const bool started = twin.start(sceneOf(c.scene), c.change, error);
  if (c.text == nullptr) {
    EXPECT_FALSE(started);
    EXPECT_FALSE(twin.on());
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    return;
  }
  ASSERT_TRUE(started) << error;
  EXPECT_EQ(twin.sceneText(), c.text);
  // Read back, the text gives the twin's own world, to the bit.
  randomState = 1;
  World read;
  read.populate(sceneOf(twin.sceneText()));
  EXPECT_EQ(hashWorld(read), hashWorld(twin.world()));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TwinScene,
    ::testing::Values(
        TextCase{"DefaultIsXUpOneUnit", "", {}, "velocity=1.0000000000000002,1,1", ""},
        TextCase{"YDownOneUnit", "", {1, -1}, "velocity=1,0.9999999999999999,1", ""},
        TextCase{"ZUpThreeUnits", "", {2, 3}, "velocity=1,1,1.0000000000000007", ""},
        TextCase{"NegativeComponentDown",
                 "sheet=6&velocity=-2.5,1,1",
                 {0, -1},
                 "sheet=6&velocity=-2.5000000000000004,1,1",
                 ""},
        TextCase{"OtherKeysKept",
                 "restitution=0.5&mass=equal",
                 {},
                 "velocity=1.0000000000000002,1,1&restitution=0.5&mass=equal",
                 ""},
        TextCase{"NoUnitsIsTheSceneItself", "", {0, 0}, "", ""},
        TextCase{"OutOfRange", "velocity=5,1,1", {}, nullptr, "would leave -5...5"},
        TextCase{"ZeroHasNoText", "velocity=0,1,1", {}, nullptr, "no text that reads back"},
        TextCase{"TooSmallForTwentyDigits",
                 "velocity=0.0001,1,1",
                 {},
                 nullptr,
                 "no text that reads back"},
        TextCase{"NoSuchAxis", "", {3, 1}, nullptr, "x, y or z"}),
    [](const auto& info) { return info.param.name; });

// The scene reader's 20 digits admit every twin of a component from 0.001
// to 5 in magnitude, moved by a few units either way: the shortest text of
// a double has at most 17 significant digits, and below 1 its leading zeros
// count too, two of them from 0.001 on.
TEST(TwinScene, HasTextForEveryComponentFromAThousandthToFive) {
  std::mt19937_64 random(30);
  std::uniform_real_distribution<double> exponent(std::log(0.001), std::log(5.0));
  int tried = 0;
  for (int i = 0; i < 4000; ++i) {
    // Whatever the reader takes: the double nearest an at most 20-digit text.
    const double magnitude = std::exp(exponent(random));
    char text[40];
    std::snprintf(text, sizeof text, "%.17f", magnitude);
    text[21] = '\0';  // at most 20 digits
    Scene scene;
    std::string error;
    const std::string velocity = std::string(i % 2 ? "-" : "") + text;
    if (!parseScene("velocity=" + velocity + ",1,1", scene, error)) continue;
    for (std::int64_t units : {1, -1, 2, -7, 1000}) {
      Twin twin;
      ASSERT_TRUE(twin.start(scene, {0, units}, error))
          << velocity << " by " << units << ": " << error;
      ++tried;
    }
  }
  EXPECT_GT(tried, 15000);
}

// The twin runs beside the session's world, and its state is always that
// of a plain run of its own scene.
TEST(TwinInLockstep, IsAPlainRunOfItsSceneTickByTick) {
  Session session;
  session.start(Scene{});
  std::string error;
  ASSERT_TRUE(session.startTwin(Twin::Change{}, error)) << error;
  randomState = 1;
  World plain;
  plain.populate(sceneOf(session.twin().sceneText()));
  for (int t = 1; t <= 3000; ++t) {
    session.tick();
    plain.advance();
    ASSERT_EQ(hashWorld(session.twin().world()), hashWorld(plain)) << "tick " << t;
  }
  // And the session's own world is the demo's, untouched by its twin.
  randomState = 1;
  World demo;
  demo.populate();
  for (int t = 0; t < 3000; ++t) demo.advance();
  EXPECT_EQ(hashWorld(session.world()), hashWorld(demo));
}

// Started from a later tick, the twin starts both again and seeks there.
TEST(TwinInLockstep, StartedLaterSeeksBothToTheTickShown) {
  Session session;
  session.start(Scene{});
  for (int t = 0; t < 700; ++t) session.tick();
  std::string error;
  ASSERT_TRUE(session.startTwin(Twin::Change{}, error)) << error;
  EXPECT_TRUE(session.seeking());
  while (!session.seekSlice(100)) {
  }
  EXPECT_EQ(session.tickNumber(), 700u);
  randomState = 1;
  World plain;
  plain.populate(sceneOf(session.twin().sceneText()));
  for (int t = 0; t < 700; ++t) plain.advance();
  EXPECT_EQ(hashWorld(session.twin().world()), hashWorld(plain));
  // The history of distances holds the last ticks, up to the one shown.
  ASSERT_EQ(session.twin().historyCount(), Twin::kLength);
  EXPECT_EQ(session.twin().tickAt(Twin::kLength - 1), 700u);
}

// A refused twin changes nothing.
TEST(TwinInLockstep, ARefusedTwinLeavesTheSessionAsItWas) {
  Session session;
  session.start(sceneOf("velocity=5,1,1"));
  for (int t = 0; t < 50; ++t) session.tick();
  std::string error;
  EXPECT_FALSE(session.startTwin(Twin::Change{}, error));
  EXPECT_FALSE(session.twin().on());
  EXPECT_EQ(session.tickNumber(), 50u);
  EXPECT_FALSE(session.seeking());
}

// What the twin finds in the demo's scene: the positions first differ in
// a bit only when the first collisions carry the velocity's difference
// into them (until then it is lost in the rounding of each move), and a
// ball first stands farther than its own radius from its twin some
// thousand ticks later.
struct FindingCase {
  const char* name;
  Twin::Change change;
  std::uint64_t firstDifferent;
  std::uint64_t firstApart;
};

void PrintTo(const FindingCase& c, std::ostream* out) {
  *out << c.name;
}

class TwinFinds : public ::testing::TestWithParam<FindingCase> {};

TEST_P(TwinFinds, TheFirstDifferenceAndTheFirstBallApartInTheDemosScene) {
  const FindingCase& c = GetParam();
  Session session;
  session.start(Scene{});
  std::string error;
  ASSERT_TRUE(session.startTwin(c.change, error)) << error;
  double largest = 0;
  while (session.tickNumber() < c.firstApart) {
    EXPECT_EQ(session.twin().firstApart(), Twin::kNever) << "tick " << session.tickNumber();
    session.tick();
    const Twin& twin = session.twin();
    // The distance is the largest over the balls, and it is what is kept.
    const std::size_t b = twin.farthest();
    const Vector3 d = twin.world().balls[b].position - session.world().balls[b].position;
    ASSERT_EQ(twin.distance(), std::sqrt(d.squaredLength()));
    ASSERT_EQ(twin.distanceAt(twin.historyCount() - 1), twin.distance());
    if (session.tickNumber() < c.firstDifferent) {
      ASSERT_EQ(twin.distance(), 0.0);
    }
    largest = std::max(largest, twin.distance());
  }
  EXPECT_EQ(session.twin().firstDifferent(), c.firstDifferent);
  EXPECT_EQ(session.twin().firstApart(), c.firstApart);
  const std::size_t ball = session.twin().firstApartBall();
  EXPECT_GT(session.twin().distance(), session.world().balls[ball].radius);
  EXPECT_LE(largest, session.twin().distance());
}

INSTANTIATE_TEST_SUITE_P(Changes, TwinFinds,
                         ::testing::Values(FindingCase{"XUpOneUnit", {0, 1}, 35, 1406},
                                           FindingCase{"XDownOneUnit", {0, -1}, 34, 1347},
                                           FindingCase{"YUpOneUnit", {1, 1}, 40, 1562}),
                         [](const auto& info) { return info.param.name; });

// A step back below what was found forgets it; going forward finds it again.
TEST(TwinFinds, AStepBackBelowTheFirstDifferenceForgetsIt) {
  Session::Keeps keeps;
  keeps.checkpoints = true;
  Session session(keeps);
  session.start(Scene{});
  std::string error;
  ASSERT_TRUE(session.startTwin(Twin::Change{}, error));
  for (int t = 0; t < 40; ++t) session.tick();
  ASSERT_EQ(session.twin().firstDifferent(), 35u);
  session.setPaused(true);
  for (int t = 0; t < 6; ++t) session.stepBack();
  EXPECT_EQ(session.twin().firstDifferent(), Twin::kNever);
  EXPECT_EQ(session.twin().distance(), 0.0);
  session.step();
  EXPECT_EQ(session.twin().firstDifferent(), 35u);
}

// A new scene takes its twin with the same change.
TEST(TwinFinds, ANewSceneTakesItsTwin) {
  Session session;
  session.start(Scene{});
  std::string error;
  ASSERT_TRUE(session.startTwin({1, -2}, error));
  session.start(sceneOf("sheet=6"));
  ASSERT_TRUE(session.twin().on());
  EXPECT_EQ(session.twin().sceneText(), "sheet=6&velocity=1,0.9999999999999998,1");
  session.start(sceneOf("velocity=1,0,1"));
  EXPECT_FALSE(session.twin().on()) << "0 moved has no text";
}

}  // namespace
