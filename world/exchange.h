#pragma once

#include <cstddef>

#include "world/vector3.h"

// One exchange of momentum between two overlapping balls, as the tick made
// it: for study (balls-sim --collisions, the page), never read by the tick.
struct Exchange {
  std::size_t first;    // the earlier ball's index in the list
  std::size_t second;   // the later ball's
  Vector3 normal;       // the unit line of centres, from first to second
  double firstBefore;   // first's velocity along normal, world units a tick
  double secondBefore;  // second's
  double firstAfter;    // the velocities along normal that the exchange gave
  double secondAfter;
};
