// balls-sim: the ball world without a display, for study, plots and
// comparing builds. It runs the same simulation as the window program.

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/binary_output.h"
#include "sim/csv_writer.h"
#include "sim/progress.h"
#include "sim/sim_options.h"
#include "sim/terminal.h"
#include "world/session.h"
#include "world/world_hash.h"

namespace {

// Every failed write ends the run at once with this one message: nobody
// reads what would come after it.
int cannotWrite() {
  std::fputs("balls-sim: cannot write the output\n", stderr);
  return 1;
}

// Flushes stdout; false if that or any write before it failed. Windows' C
// library marks the stream when a write fails and drops what it held, so
// the flush after it finds nothing to write and succeeds: only the mark
// tells.
bool flushed() {
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

// Prints a fixed text: --help and --version.
int print(const std::string& text) {
  return std::fputs(text.c_str(), stdout) >= 0 && flushed() ? 0 : cannotWrite();
}

}  // namespace

int main(int argc, char** argv) {
  useBinaryStdout();
  SimOptions options;
  std::string error;
  if (!parseSimOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "balls-sim: %s; %s\n", error.c_str(), kSimUsage);
    return 2;
  }
  if (options.help) return print(simHelp());
  if (options.version) return print("balls-sim " BALLS_VERSION "\n");

  // The exchanges only when they are printed: otherwise the ticks run as
  // fast as the world alone.
  Session::Keeps keeps;
  keeps.exchanges = options.collisions;
  Session session(keeps);
  session.start(options.scene);
  const World& world = session.world();
  // --reverse-at: every velocity negated once the run is at that tick,
  // before anything of it is printed.
  const auto reverseIfDue = [&] {
    if (options.reverse && session.tickNumber() == options.reverseAt) session.reverse();
  };
  reverseIfDue();
  // Only for a person at a terminal, and not between CSV rows on the same
  // screen. It is blanked before anything else is written.
  Progress progress(stderr, options.ticks,
                    isTerminal(stderr) && (options.hash || !isTerminal(stdout)));

  if (options.hash) {
    // A tick at a time, as the progress counts them.
    while (session.tickNumber() < options.ticks) {
      session.runToward(options.ticks, 1);
      reverseIfDue();
      progress.update(session.tickNumber());
    }
    progress.clear();
    std::printf("%016" PRIx64 "\n", hashWorld(world));
    return flushed() ? 0 : cannotWrite();
  }

  CsvWriter csv(stdout);
  const auto printed = [&](std::uint64_t tick) {
    return tick % options.every == 0 || tick == options.ticks;
  };
  if (options.collisions) {
    csv.writeExchangeHeader();
    bool written = true;
    while (written && session.tickNumber() < options.ticks) {
      session.tick();
      reverseIfDue();
      const std::uint64_t tick = session.tickNumber();
      if (printed(tick)) written = csv.writeExchanges(tick, session.exchanges());
      progress.update(tick);
    }
    progress.clear();
    return csv.finish() ? 0 : cannotWrite();
  }

  csv.writeHeader();
  bool written = csv.writeBalls(0, world);
  while (written && session.tickNumber() < options.ticks) {
    session.tick();
    reverseIfDue();
    const std::uint64_t tick = session.tickNumber();
    if (printed(tick)) written = csv.writeBalls(tick, world);
    progress.update(tick);
  }
  progress.clear();
  return csv.finish() ? 0 : cannotWrite();
}
