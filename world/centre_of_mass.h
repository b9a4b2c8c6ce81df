#pragma once

#include <vector>

#include "world/ball.h"
#include "world/vector3.h"

// Where the world's mass is centred and how that centre moves: for study
// (the page's marker and arrow), read from the balls and never written back.
//
// The centre moves at the total momentum over the total mass. The exchanges
// keep the momentum, so between walls the centre moves in a straight line;
// a wall turns it. The push-apart moves two balls by equal distances, not
// equal momenta, so a pair of unequal masses shifts the centre a little.
struct CentreOfMass {
  // Of a list with at least one ball of mass above 0 (every scene's).
  static CentreOfMass of(const std::vector<Ball>& balls);

  double mass = 0.0;  // the total, summed in list order
  Vector3 position;   // sum of m x over the total mass, world units
  Vector3 velocity;   // the total momentum (as MotionTotals sums it) over the total mass
};
