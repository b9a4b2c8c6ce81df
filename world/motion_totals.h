#pragma once

#include <vector>

#include "world/ball.h"
#include "world/vector3.h"

// What the collisions keep: the world's total kinetic energy and momentum,
// read from the balls and never written back. Mass is radius cubed (the
// balls are all of one density) and velocity is world units a tick, so the
// energy is in mass units times (world units a tick) squared.
//
// An exchange along the line of centres keeps both, up to rounding; a wall
// reverses a velocity component, which keeps the energy and turns the
// momentum. The starting scene, one ball of mass 64 moving at (1, 1, 1),
// has energy 0.5 * 64 * 3 = 96 and momentum (64, 64, 64).
struct MotionTotals {
  static MotionTotals of(const std::vector<Ball>& balls);

  double kineticEnergy = 0.0;  // sum of m v.v / 2, in list order
  Vector3 momentum;            // sum of m v, in list order
};
