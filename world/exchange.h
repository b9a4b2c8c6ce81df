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

  // The momentum that each ball gained, given its mass: along normal, the
  // mass times the change of its velocity there. The two are equal and
  // opposite, up to rounding: the exchange keeps the pair's momentum.
  Vector3 firstGain(double mass) const { return normal * (mass * (firstAfter - firstBefore)); }
  Vector3 secondGain(double mass) const { return normal * (mass * (secondAfter - secondBefore)); }
};
