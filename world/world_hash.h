#pragma once

#include <cstdint>

#include "world/world.h"

// The 64-bit FNV-1a hash of the simulated state: for each ball in list order
// the IEEE bit patterns of x, y, z, vx, vy, vz, 8 little-endian bytes each,
// then the float bit patterns of angleX and angleY, 4 little-endian bytes each.
// Two states hash alike only if they agree to the last bit, on any machine.
std::uint64_t hashWorld(const World& world);
