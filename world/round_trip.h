#pragma once

#include <cstddef>
#include <vector>

#include "world/ball.h"

// How a run reversed came back: after every velocity is negated at tick T of
// a run that began at tick O, T - O more ticks should bring every ball back
// to where it was at O, with its velocity of then negated. The laws of an
// elastic exchange allow it; the tick, which finds contacts late, pushes
// pairs apart and keeps its list order, does so only until the first
// collision (docs/physics.md, "No way back").
struct RoundTrip {
  // Compares now with start, ball by ball (the same list, in the same
  // order): each position with start's, each velocity with start's negated.
  static RoundTrip compare(const std::vector<Ball>& now, const std::vector<Ball>& start);

  // Every position and every negated velocity equal to the last bit (so -0
  // and 0 differ).
  bool exact = true;
  // The largest distance between a ball's centre and its start, world
  // units, and that ball (the first of them on a tie); 0 and 0 when every
  // ball is back.
  double missedBy = 0.0;
  std::size_t ball = 0;
  // The largest length of a velocity minus its start's negated, world
  // units a tick, and that ball.
  double velocityMissedBy = 0.0;
  std::size_t velocityBall = 0;
};
