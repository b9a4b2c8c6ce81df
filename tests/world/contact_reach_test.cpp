#include "world/contact_reach.h"
#include "tests/support/scene_of.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/scene_text.h"
#include "world/session.h"

namespace {

struct ReachCase {
  const char* name;
  std::vector<Ball> balls;
  std::size_t ball;
  double reach;
  bool canPassUnseen;
};

void PrintTo(const ReachCase& c, std::ostream* out) {
  *out << c.name;
}

Ball moving(std::int32_t radius, Vector3 velocity) {
  return Ball(1, {}, radius, velocity);
}

class Reach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(Reach, ComparesEachBallsMoveWithItsWholeReachAcrossTheSmallestBall) {
  const ReachCase& c = GetParam();
  const ContactReach reach = ContactReach::of(c.balls);
  EXPECT_EQ(reach.ball, c.ball);
  EXPECT_EQ(reach.reach, c.reach);
  EXPECT_EQ(reach.distance, c.balls[c.ball].speed());
  EXPECT_EQ(reach.canPassUnseen(), c.canPassUnseen);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, Reach,
    ::testing::Values(
        // Two small balls touch at 2: from touching on one side to touching
        // on the other is 4.
        ReachCase{"SmallAtFourIsNotThrough", {moving(1, {0, 4, 0}), moving(1, {})}, 0, 4, false},
        ReachCase{
            "SmallPastFour", {moving(1, {}), moving(1, {0, 0, 4.000000000000001})}, 1, 4, true},
        ReachCase{"SmallAtTwoIsWellShort", {moving(1, {2, 0, 0}), moving(1, {})}, 0, 4, false},
        // A medium ball's reach across a small one is 2 (2 + 1) = 6: at 5 it
        // is short, and the small ball at 3.9 comes nearer to passing.
        ReachCase{
            "TheNearestShareIsNamed", {moving(2, {5, 0, 0}), moving(1, {3.9, 0, 0})}, 1, 4, false},
        ReachCase{"MediumPastSix", {moving(2, {6, 1, 0}), moving(1, {})}, 0, 6, true},
        // With no small ball the smallest radius is the medium's: 2 (2 + 2).
        ReachCase{"NoSmallBall", {moving(2, {7, 0, 0}), moving(4, {})}, 0, 8, false}),
    [](const auto& info) { return info.param.name; });

// In the demo's scene a small ball first moves farther than 4 in a tick at
// tick 4104; in a fast crowded one, at tick 7.
struct SceneCase {
  const char* name;
  const char* scene;
  std::uint64_t first;  // the first tick at which a contact can pass unseen
};

class ReachInAScene : public ::testing::TestWithParam<SceneCase> {};

TEST_P(ReachInAScene, FirstSaysContactsCanPassUnseenAt) {
  const SceneCase& c = GetParam();
  Session session;
  session.start(sceneOf(c.scene));
  while (!session.contactReach().canPassUnseen()) {
    ASSERT_LT(session.tickNumber(), c.first) << c.scene;
    session.tick();
  }
  EXPECT_EQ(session.tickNumber(), c.first);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ReachInAScene,
                         ::testing::Values(SceneCase{"Demo", "", 4104},
                                           SceneCase{"FastAndCrowded",
                                                     "sheet=7&grid=3&radius=5&velocity=5,5,5", 7}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
