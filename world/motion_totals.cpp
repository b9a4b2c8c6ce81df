/*
 * Sums each ball's energy and momentum in one pass; no balls give zeros.
 */
#include "world/motion_totals.h"

MotionTotals MotionTotals::of(const std::vector<Ball>& balls) {
  MotionTotals totals;
  for (const Ball& ball : balls) {
    totals.kineticEnergy += ball.kineticEnergy();
    totals.momentum += ball.momentum();
  }
  return totals;
}
