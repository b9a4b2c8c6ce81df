#include "world/motion_totals.h"

MotionTotals MotionTotals::of(const std::vector<Ball>& balls) {
  MotionTotals totals;
  for (const Ball& ball : balls) {
    totals.kineticEnergy += 0.5 * ball.mass * ball.velocity.squaredLength();
    totals.momentum += ball.velocity * ball.mass;
  }
  return totals;
}
