// motion_totals_at TICKS: the world's totals of kinetic energy and momentum
// for the starting scene after TICKS ticks, as the page's readout shows
// them: "energy px py pz" on one line, each in 17 significant digits, which
// read back to the same bits.

#include <cstdio>
#include <cstdlib>

#include "world/motion_totals.h"
#include "world/world.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: motion_totals_at TICKS\n", stderr);
    return 2;
  }
  World world;
  world.populate();
  for (long tick = std::atol(argv[1]); tick > 0; --tick) world.advance();
  const MotionTotals totals = MotionTotals::of(world.balls);
  std::printf("%.17g %.17g %.17g %.17g\n", totals.kineticEnergy, totals.momentum.x,
              totals.momentum.y, totals.momentum.z);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
