// Scenes other than the demo's: what each key of a Scene changes in the
// balls that World::populate makes.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "tests/support/golden_hash.h"
#include "world/random.h"
#include "world/scene_text.h"
#include "world/world.h"
#include "world/world_hash.h"

namespace {

// Builds a world from scene text laid over a default Scene. The check is EXPECT rather than ASSERT
// because ASSERT can't be used in a function that returns a value, so after a parse error the
// world is still built. Resetting randomState makes the result independent of the tests that ran
// before.
World populated(const char* text) {
  Scene scene;
  std::string error;
  EXPECT_TRUE(parseScene(text, scene, error)) << error;
  randomState = 1;
  World world;
  world.populate(scene);
  return world;
}

// The expected medium count is the grid's side cubed and the small count the sheet's side squared:
// grid=2&sheet=7 gives 8 and 49.
struct GroupsCase {
  const char* text;
  std::size_t large, medium, small;  // how many of radius 4 (or the large one's), 2 and 1
};

// Tests are listed by the scene's text rather than its bytes.
void PrintTo(const GroupsCase& c, std::ostream* out) {
  *out << (*c.text ? c.text : "(the default)");
}

class Groups : public ::testing::TestWithParam<GroupsCase> {};

TEST_P(Groups, HaveTheirSidesCubedAndSquaredInListOrder) {
  const GroupsCase& c = GetParam();
  const World world = populated(c.text);
  ASSERT_EQ(world.balls.size(), c.large + c.medium + c.small) << c.text;
  EXPECT_EQ(world.balls.capacity(), world.balls.size()) << "one allocation";
  // Ball 0 is the large one and may move, so it is left out. The grid's balls follow it, then the
  // sheet's: with 8 medium balls, indices 1 to 8 have radius 2 and the rest radius 1.
  for (std::size_t i = 1; i < world.balls.size(); ++i) {
    EXPECT_EQ(world.balls[i].radius, i <= c.medium ? 2 : 1) << c.text << ", ball " << i;
    EXPECT_TRUE(world.balls[i].isResting()) << c.text << ", ball " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Sides, Groups,
                         ::testing::Values(GroupsCase{"sheet=5&grid=3", 1, 27, 25},
                                           GroupsCase{"grid=0&sheet=5", 1, 0, 25},
                                           GroupsCase{"sheet=0&grid=3", 1, 27, 0},
                                           GroupsCase{"sheet=0&grid=0", 1, 0, 0},
                                           GroupsCase{"grid=2&sheet=7", 1, 8, 49},
                                           GroupsCase{"grid=1&sheet=1", 1, 1, 1}),
                         [](const auto& info) {
                           std::string name = *info.param.text ? info.param.text : "Default";
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "sheet=5&grid=3" becomes "sheet_5_grid_3".
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// Centred on the origin, 6 apart, whatever its side.
TEST(Groups, GridIsCentredWithNeighboursSixApart) {
  for (const char* text : {"grid=1", "grid=2", "grid=3"}) {
    const World world = populated(text);
    // The digit just after "grid=", so the sides listed must stay single digits.
    const int side = text[5] - '0';
    // The lowest coordinate of a centred grid: 0 for side 1, -3 for side 2, -6 for side 3. Each
    // coordinate must lie a whole number of sixes above it and no farther from the origin; for
    // side 2 that leaves -3 and 3.
    const double first = -3.0 * (side - 1);
    for (std::size_t i = 1; i <= std::size_t(side * side * side); ++i) {
      const Vector3& p = world.balls[i].position;
      for (double c : {p.x, p.y, p.z}) {
        const double steps = (c - first) / 6;
        EXPECT_EQ(steps, std::floor(steps)) << text << ", ball " << i << " at " << c;
        EXPECT_LE(std::fabs(c), -first) << text << ", ball " << i;
      }
    }
  }
}

TEST(LargeBall, TakesTheRadiusAndVelocityGiven) {
  const World world = populated("radius=5&velocity=-2.5,0,4");
  const Ball& ball = world.balls[0];
  EXPECT_EQ(ball.radius, 5);
  EXPECT_EQ(ball.mass, 125.0);
  EXPECT_EQ(ball.velocity.x, -2.5);
  EXPECT_EQ(ball.velocity.y, 0.0);
  EXPECT_EQ(ball.velocity.z, 4.0);
  EXPECT_EQ(ball.color, 0xFFFFFFu);
}

TEST(Masses, AreOneEachWhenEqualAndTheRadiusCubedOtherwise) {
  const World equal = populated("mass=equal");
  const World volume = populated("mass=volume");
  ASSERT_EQ(equal.balls.size(), volume.balls.size());
  for (std::size_t i = 0; i < equal.balls.size(); ++i) {
    // The expected mass comes from the radius of the ball at the same index: 64 for radius 4, 8
    // for 2, and 1 for 1, where both rules agree.
    const std::int32_t r = volume.balls[i].radius;
    EXPECT_EQ(equal.balls[i].mass, 1.0) << "ball " << i;
    EXPECT_EQ(volume.balls[i].mass, double(r * r * r)) << "ball " << i;
  }
}

TEST(Restitution, IsTakenIntoTheWorld) {
  EXPECT_EQ(populated("restitution=0.5").restitution, 0.5);
  EXPECT_EQ(populated("").restitution, 1.0);
}

// The demo's scene read from text, every key written, with both
// restitutions 1, is the default scene's run to the last bit (whose hash the golden hash
// tests pin).
TEST(Determinism, DemosSceneWrittenOutRunsAsTheDefaultToTheLastBit) {
  SCOPED_TRACE(
      "this test pins the specified starting scene as text; if world/scene.h's defaults changed "
      "on purpose, write them out here");
  World written =
      populated("sheet=5&grid=3&radius=4&velocity=1,1,1&restitution=1&walls=1&mass=volume");
  // populated() set the state to 1 for the first world; without a second reset this one would
  // start from whatever state that left.
  randomState = 1;
  World standard;
  standard.populate();
  for (int tick = 1; tick <= 100000; ++tick) {
    written.advance();
    standard.advance();
  }
  // Comparing the two worlds first tells failures apart: if only the golden check fails, text and
  // defaults still agree and the run itself has changed for both.
  EXPECT_EQ(hex16(hashWorld(written)), hex16(hashWorld(standard)));
  EXPECT_EQ(hex16(hashWorld(written)), kGoldenHash) << notTheGoldenHash(hex16(hashWorld(written)));
}

}  // namespace
