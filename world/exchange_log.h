#pragma once

#include <cstddef>
#include <vector>

#include "world/exchange.h"

// The exchanges of one tick, for study, in room taken once: a tick that
// records them allocates nothing. The tick only writes entries and count,
// never the list's own pointers, so a world that records nothing runs as
// fast as one with no log at all.
struct ExchangeLog {
  // Room for every pair of `balls` balls: a pair exchanges at most once a tick.
  void reserveFor(std::size_t balls) { entries.resize(balls < 2 ? 0 : balls * (balls - 1) / 2); }

  std::vector<Exchange> entries;  // the first count of them are this tick's
  std::size_t count = 0;          // set to 0 before each tick, by the caller
};
