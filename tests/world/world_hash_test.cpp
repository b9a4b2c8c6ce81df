#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tests/support/golden_hash.h"
#include "tests/support/world_checks.h"
#include "world/random.h"
#include "world/world.h"
#include "world/world_hash.h"

namespace {

// Expected values worked out byte by byte outside this code, from the
// little-endian IEEE patterns and the FNV-1a constants.
TEST(HashWorld, EmptyWorldHashesOnlyTheTwoAngles) {
  const World world;
  EXPECT_EQ(hashWorld(world), 0x380a67070412f298u);
}

TEST(HashWorld, BallFieldsGoInTheirOrderAndEndianness) {
  World world;
  world.balls.push_back(Ball(0xFFFFFF, {1, -2, 0.5}, 2, {0.25, 0, -0.0}));
  EXPECT_EQ(hashWorld(world), 0xd76448cf20ba110du);
}

// Flipping one bit of any hashed field changes the hash; radius and
// colour are constant and are not hashed.
TEST(HashWorld, EveryHashedBitCounts) {
  World world;
  world.balls.push_back(Ball(0xFFFFFF, {1, -2, 0.5}, 2, {0.25, 0, -0.0}));
  world.balls.push_back(Ball(0x123456, {3, 4, 5}, 1, {6, 7, 8}));
  const std::uint64_t original = hashWorld(world);

  auto flipOneBit = [](auto& value) {
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    bytes[0] ^= 1;
    std::memcpy(&value, bytes, sizeof value);
  };
  Ball& last = world.balls[1];
  double* fields[] = {&last.position.x, &last.position.y, &last.position.z,
                      &last.velocity.x, &last.velocity.y, &last.velocity.z};
  for (double* field : fields) {
    const double saved = *field;
    flipOneBit(*field);
    EXPECT_NE(hashWorld(world), original) << "field " << (field - fields[0]);
    *field = saved;
  }
  for (float* angle : {&world.angleX, &world.angleY}) {
    const float saved = *angle;
    flipOneBit(*angle);
    EXPECT_NE(hashWorld(world), original);
    *angle = saved;
  }
  last.radius = 3;
  last.color = 0x654321;
  EXPECT_EQ(hashWorld(world), original);
}

TEST(HashWorld, NegativeZeroIsNotZero) {
  World plus, minus;
  plus.balls.push_back(Ball(0xFFFFFF, {0.0, 0, 0}, 1, {}));
  minus.balls.push_back(Ball(0xFFFFFF, {-0.0, 0, 0}, 1, {}));
  EXPECT_NE(hashWorld(plus), hashWorld(minus));
}

// The long run that every build must reproduce bit for bit. Every tick also
// leaves each ball finite and inside its limits.
TEST(Determinism, StartingSceneAfter100000TicksMatchesTheGoldenHash) {
  randomState = 1;
  World world;
  world.populate();
  for (int tick = 1; tick <= 100000; ++tick) {
    world.advance();
    ASSERT_TRUE(finiteAndInside(world)) << "tick " << tick;
  }
  const std::string hash = hex16(hashWorld(world));
  EXPECT_EQ(hash, kGoldenHash) << notTheGoldenHash(hash);
}

}  // namespace
