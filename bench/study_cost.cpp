// The cost of the session's study features, for callgrind's instruction
// counts: runs the demo's scene through a session for a number of ticks
// with one feature on, or all of them, and prints the world's hash so that
// nothing is left out. The ticks are the page's, one tick() at a time.
// Counted twice, at two numbers of ticks, the
// difference over the ticks between is the cost of one tick:
//
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null
//     build/bench/bench/study_cost twin 100000
//
// The features: plain (the session alone, as balls-sim runs it),
// checkpoints, paths, twin, all; and back, which runs to the ticks and
// then steps back 1000 times (or as many as a third argument says). It
// prints the hash, then the ticks that the steps back replayed in all and
// the most that one of them replayed.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "world/session.h"
#include "world/world_hash.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fputs("usage: study_cost plain|checkpoints|paths|twin|all|back TICKS [STEPS]\n", stderr);
    return 2;
  }
  const std::string feature = argv[1];
  const std::uint64_t ticks = std::strtoull(argv[2], nullptr, 10);
  const bool all = feature == "all";
  Session::Keeps keeps;
  keeps.checkpoints = all || feature == "checkpoints" || feature == "back";
  keeps.paths = all || feature == "paths";
  keeps.totals = all;
  keeps.exchanges = all;
  Session session(keeps);
  session.start(Scene{});
  std::string error;
  if ((all || feature == "twin") && !session.startTwin(Twin::Change{}, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  while (session.tickNumber() < ticks) session.tick();
  std::uint64_t replayed = 0, most = 0;
  if (feature == "back") {
    const std::uint64_t steps = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 1000;
    session.setPaused(true);
    for (std::uint64_t i = 0; i < steps && session.stepBack(); ++i) {
      replayed += session.lastReplay();
      most = session.lastReplay() > most ? session.lastReplay() : most;
    }
  }
  std::printf("%016" PRIx64 " %" PRIu64 " %" PRIu64 "\n", hashWorld(session.world()), replayed,
              most);
  return 0;
}
