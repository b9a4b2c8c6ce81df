/*
 * Steps a ring's newest slot forward to record a tick and back to forget one, at the row width
 * reserveFor set beforehand.
 */
#include "world/ball_paths.h"

void BallPaths::reserveFor(std::size_t balls) {
  if (points_.size() < kLength * balls * 3) points_.resize(kLength * balls * 3);
  balls_ = balls;
  // Rows held at another ball count would be read at the wrong offsets.
  clear();
}

void BallPaths::record(std::uint64_t tick, const std::vector<Ball>& balls) {
  if (count_ > 0 && tickAt(count_ - 1) + 1 != tick) clear();
  newest_ = (newest_ + 1) % kLength;
  ticks_[newest_] = tick;
  float* at = points_.data() + newest_ * balls_ * 3;
  // The list must hold at least balls_ balls.
  for (std::size_t b = 0; b < balls_; ++b, at += 3) {
    const Vector3& p = balls[b].position;
    at[0] = static_cast<float>(p.x);
    at[1] = static_cast<float>(p.y);
    at[2] = static_cast<float>(p.z);
  }
  if (count_ < kLength) ++count_;
  ++recorded_;
}

void BallPaths::forgetAfter(std::uint64_t tick) {
  while (count_ > 0 && tickAt(count_ - 1) > tick) {
    // Adding kLength first keeps the unsigned slot from underflowing: 0 steps back to 299.
    newest_ = (newest_ + kLength - 1) % kLength;
    --count_;
  }
}
