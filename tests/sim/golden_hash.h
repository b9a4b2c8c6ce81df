#pragma once

#include <cstdint>

// The state of the starting scene after 100 000 ticks, hashed as balls-sim
// --hash does. Computed once with `balls-sim --ticks 100000 --hash` from a
// GCC -O2 x86-64 build, and checked then against the same hash worked out
// from that build's CSV output by a separate script. scripts/cross-check
// shows every supported build gives it. If a change to the simulation alters
// it on purpose, recompute it the same way and say why in the commit.
constexpr std::uint64_t kGoldenHashAfter100000Ticks = 0xd2a3fc9d8ce8cec7u;
