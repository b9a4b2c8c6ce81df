#pragma once

// Checks of a whole world that several tests make after every tick.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "world/motion_totals.h"
#include "world/world.h"

// The sum of m v^2 / 2 over the balls, in list order.
inline double kineticEnergy(const std::vector<Ball>& balls) {
  return MotionTotals::of(balls).kineticEnergy;
}

// Every position and velocity finite, and every centre within 50 - radius of
// the origin on each axis; otherwise names the first ball that is not.
inline ::testing::AssertionResult finiteAndInside(const World& world) {
  for (std::size_t i = 0; i < world.balls.size(); ++i) {
    const Ball& ball = world.balls[i];
    const double limit = 50 - ball.radius;
    for (double c : {ball.position.x, ball.position.y, ball.position.z}) {
      if (!std::isfinite(c)) return ::testing::AssertionFailure() << "ball " << i << " at " << c;
      if (std::fabs(c) > limit) {
        return ::testing::AssertionFailure() << "ball " << i << " outside, at " << c;
      }
    }
    for (double v : {ball.velocity.x, ball.velocity.y, ball.velocity.z}) {
      if (!std::isfinite(v)) return ::testing::AssertionFailure() << "ball " << i << " speed " << v;
    }
  }
  return ::testing::AssertionSuccess();
}
