#pragma once

#include <cstddef>
#include <cstdint>

#include "world/motion_totals.h"

// The world's totals over the last kLength ticks, in a ring of room fixed
// in the object itself: recording a tick allocates nothing. The page's
// graphs read it; its length is the window they show.
struct TotalsHistory {
  static constexpr std::size_t kLength = 300;

  // The totals of that tick, as the newest.
  void record(std::uint64_t tick, const MotionTotals& totals) {
    newest = (newest + 1) % kLength;
    ticks[newest] = tick;
    samples[newest] = totals;
    if (count < kLength) ++count;
  }

  void clear() { count = 0, newest = kLength - 1; }

  // Lets the newest go (a step back): the one before it is the newest.
  void dropNewest() {
    newest = (newest + kLength - 1) % kLength;
    --count;
  }

  // The i-th oldest of the count held, 0 ... count - 1.
  const MotionTotals& at(std::size_t i) const { return samples[slot(i)]; }
  std::uint64_t tickAt(std::size_t i) const { return ticks[slot(i)]; }
  std::size_t slot(std::size_t i) const { return (newest + kLength + 1 - count + i) % kLength; }

  std::size_t count = 0;               // how many ticks the ring holds
  std::size_t newest = kLength - 1;    // where the newest is
  std::uint64_t ticks[kLength] = {};   // each sample's tick
  MotionTotals samples[kLength] = {};  // each tick's totals
};
