#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/ball.h"

// Where every ball was over the last kLength ticks, for drawing its path:
// a ring of ticks, each tick's centres one after another in list order as
// x, y, z floats (single precision is plenty for a line on a screen). The
// room is taken once, for a scene's balls; recording a tick allocates
// nothing.
//
// Tick i of the ring (the i-th oldest held) starts at
// points() + slot(i) * 3 * balls(): a ball's points are 3 * balls() floats
// apart, and the ring wraps once, after the slot kLength - 1.
class BallPaths {
 public:
  static constexpr std::size_t kLength = 300;  // ticks

  // Room for kLength ticks of that many balls; allocates only to grow.
  void reserveFor(std::size_t balls);
  void clear() { count_ = 0, newest_ = kLength - 1; }

  // The balls' centres at tick, as the newest. A tick that does not follow
  // the newest starts the ring again, so that a path never jumps.
  void record(std::uint64_t tick, const std::vector<Ball>& balls);
  // Forgets the ticks after tick (a step back).
  void forgetAfter(std::uint64_t tick);

  std::size_t balls() const { return balls_; }
  std::size_t count() const { return count_; }
  std::size_t slot(std::size_t i) const { return (newest_ + kLength + 1 - count_ + i) % kLength; }
  std::uint64_t tickAt(std::size_t i) const { return ticks_[slot(i)]; }
  const float* points() const { return points_.data(); }
  // Ball b's centre at the i-th oldest tick held: 3 floats.
  const float* at(std::size_t i, std::size_t b) const {
    return points_.data() + (slot(i) * balls_ + b) * 3;
  }
  // Every tick recorded since the ring was made, across its starts again
  // and forgettings: a copy of the ring (the page's renderer keeps one on
  // the GPU) that has seen `seen` of them lacks only the newest
  // min(recorded() - seen, count()) ticks held.
  std::uint64_t recorded() const { return recorded_; }

 private:
  std::vector<float> points_;  // kLength * balls_ * 3
  std::size_t balls_ = 0;
  std::size_t count_ = 0;
  std::size_t newest_ = kLength - 1;
  std::uint64_t recorded_ = 0;
  std::uint64_t ticks_[kLength] = {};
};
