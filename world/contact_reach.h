#pragma once

#include <cstddef>
#include <vector>

#include "world/ball.h"

// Whether the tick can still see every head-on contact: a contact is found
// only at whole ticks, so a ball that moves farther in one tick than the
// whole reach of a ball in its way, from touching it on one side to touching
// it on the other, can pass through it unseen.
//
// The reach that counts is ball i's across the smallest ball of the scene
// at rest: 2 (r_i + r_smallest), the least relative motion that takes the
// pair from apart to apart through each other (4 for two small balls). Half
// of it, r_i + r_smallest (the distance at which the two touch), is already
// exceeded in the demo's own scene at almost every tick (its small balls
// move at up to 4.9994 units a tick), so a warning at that distance would
// always be on. A grazing contact can pass unseen at any speed; these are
// the contacts that a faster tick misses whole.
struct ContactReach {
  static ContactReach of(const std::vector<Ball>& balls);

  // The ball that comes nearest to passing through the smallest ball, or
  // farthest past it: the largest share of that reach that a ball moves.
  std::size_t ball = 0;
  double distance = 0.0;  // how far it moves this tick: its speed, world units
  double reach = 0.0;     // 2 (its radius + the smallest radius), world units
  // distance > reach: a head-on contact can pass unseen at this tick.
  bool canPassUnseen() const { return distance > reach; }
};
