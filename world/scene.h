#pragma once

#include <string>

#include "world/vector3.h"

// The starting scene as a value: what a learner may change before a run.
// The defaults are the demo's own scene of 53 balls: one large white ball
// near a corner, a 3 x 3 x 3 grid of medium balls around the centre and a
// 5 x 5 sheet of small ones in the plane x = 30, with every exchange and
// every bounce elastic and every mass the radius cubed. Its keys, their
// ranges and their help are in kSceneKeys (scene_key.h).
struct Scene {
  // How a ball's mass follows from its radius.
  enum class Mass {
    volume,  // radius cubed: the balls are all of one density
    equal,   // 1 for every ball
  };

  int sheet = 5;              // side of the sheet of small balls, 0 ... 7
  int grid = 3;               // side of the grid of medium balls, 0 ... 3, 6 apart
  int radius = 4;             // the large ball's radius, 1 ... 5, world units
  Vector3 velocity{1, 1, 1};  // the large ball's, each -5 ... 5, world units a tick
  double restitution = 1.0;   // of ball-ball exchanges, 0 ... 1
  double walls = 1.0;         // the share of the speed across a wall a bounce keeps, 0 ... 1
  Mass mass = Mass::volume;

  // The number of balls the scene starts with.
  int ballCount() const { return 1 + grid * grid * grid + sheet * sheet; }

  // Whether every ball starts inside the box and apart from every other.
  // When not, false and a one-line reason naming the balls.
  bool fits(std::string& error) const;
};
