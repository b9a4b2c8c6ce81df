// balls-sim: the ball world without a display, for study, plots and
// comparing builds. It runs the same simulation as the window program.

#include <cinttypes>
#include <cstdio>
#include <string>

#include "sim/csv_writer.h"
#include "sim/sim_options.h"
#include "sim/world_hash.h"
#include "world/world.h"

int main(int argc, char** argv) {
  SimOptions options;
  std::string error;
  if (!parseSimOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "balls-sim: %s; %s\n", error.c_str(), kSimUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kSimHelp, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  World world;
  world.populate();

  if (options.hash) {
    for (std::uint64_t tick = 1; tick <= options.ticks; ++tick) world.advance();
    std::printf("%016" PRIx64 "\n", hashWorld(world));
    if (std::fflush(stdout) != 0) {
      std::fprintf(stderr, "balls-sim: cannot write the output\n");
      return 1;
    }
    return 0;
  }

  CsvWriter csv(stdout);
  csv.writeHeader();
  csv.writeBalls(0, world);
  for (std::uint64_t tick = 1; tick <= options.ticks; ++tick) {
    world.advance();
    if (tick % options.every == 0 || tick == options.ticks) csv.writeBalls(tick, world);
  }
  if (!csv.finish()) {
    std::fprintf(stderr, "balls-sim: cannot write the output\n");
    return 1;
  }
  return 0;
}
