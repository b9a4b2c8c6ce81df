/*
 * Finds the ball whose speed is the largest share of its reach across the smallest radius.
 */
#include "world/contact_reach.h"

ContactReach ContactReach::of(const std::vector<Ball>& balls) {
  ContactReach worst;
  if (balls.empty()) return worst;
  std::int32_t smallest = balls[0].radius;
  for (const Ball& ball : balls) smallest = ball.radius < smallest ? ball.radius : smallest;
  // Below any real share, so a scene wholly at rest still reports ball 0 and its reach.
  double worstShare = -1.0;
  for (std::size_t i = 0; i < balls.size(); ++i) {
    const double reach = 2.0 * double(balls[i].radius + smallest);
    const double distance = balls[i].speed();
    const double share = distance / reach;
    if (share > worstShare) {
      worstShare = share;
      worst = {i, distance, reach};
    }
  }
  return worst;
}
