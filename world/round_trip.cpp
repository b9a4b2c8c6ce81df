/*
 * Checks a reversed run against its start in one pass, with a strict bitwise verdict and,
 * separately, the largest misses in position and velocity.
 */
#include "world/round_trip.h"

#include <cstring>

#include "world/square_root.h"

namespace {

bool sameBits(const Vector3& a, const Vector3& b) {
  return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0 &&
         std::memcmp(&a.z, &b.z, sizeof a.z) == 0;
}

Vector3 negated(const Vector3& v) {
  return {-v.x, -v.y, -v.z};
}

}  // namespace

RoundTrip RoundTrip::compare(const std::vector<Ball>& now, const std::vector<Ball>& start) {
  RoundTrip trip;
  // Lists of unequal length are never exact, but their common part is still measured.
  const std::size_t count = now.size() < start.size() ? now.size() : start.size();
  trip.exact = now.size() == start.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Vector3 expected = negated(start[i].velocity);
    // exact can fail while both misses stay 0: a ball that started at rest is expected back with
    // velocity -0, and 0 has other bits.
    if (!sameBits(now[i].position, start[i].position) || !sameBits(now[i].velocity, expected)) {
      trip.exact = false;
    }
    const double missed = squareRoot((now[i].position - start[i].position).squaredLength());
    if (missed > trip.missedBy) trip.missedBy = missed, trip.ball = i;
    const double off = squareRoot((now[i].velocity - expected).squaredLength());
    if (off > trip.velocityMissedBy) trip.velocityMissedBy = off, trip.velocityBall = i;
  }
  return trip;
}
