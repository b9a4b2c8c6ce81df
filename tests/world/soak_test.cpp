// The long run: the starting scene for a million ticks, about 14 hours of
// the demo at the 20 ticks a second that it keeps on Mesa (its timer allows
// at most 25). Every ball of every tick stays finite and inside the box, and
// the total kinetic energy drifts by no more than the rounding of the
// collisions gives.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/support/world_checks.h"
#include "world/world.h"

namespace {

constexpr long kTicks = 1000000;

TEST(Soak, AMillionTicksStayFiniteAndInsideTheBox) {
  World world;
  world.populate();
  const double start = kineticEnergy(world.balls);
  for (long tick = 1; tick <= kTicks; ++tick) {
    world.advance();
    ASSERT_TRUE(finiteAndInside(world)) << "after tick " << tick;
  }
  const double end = kineticEnergy(world.balls);
  const double drift = (end - start) / start;
  std::printf(
      "kinetic energy at tick 0: %.17g\nkinetic energy at tick %ld: %.17g\n"
      "relative drift: %.3g\n",
      start, kTicks, end, drift);
  // Each collision rounds its exchange of momentum, and nothing else changes
  // the energy: over a million ticks the roundings move it from 96 by about
  // one part in 10^14 (4.4e-15, the same on every machine).
  EXPECT_LT(std::fabs(drift), 1e-12);
}

}  // namespace
