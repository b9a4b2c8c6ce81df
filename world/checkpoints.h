#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/world.h"

// Copies of a run's state at some of its ticks, so that a step back can show
// any earlier tick exactly by replaying a few ticks from the latest copy
// before it, in room taken once (kRoom bytes in all, whatever the scene).
//
// A history starts at one tick (its origin: tick 0, or the tick of a
// reversal) and grows as the run ticks forward. Two sets of copies cover it:
// - the spine, from the origin on, every `spacing` ticks. The spacing starts
//   at kNear and doubles whenever the spine is full, dropping every other
//   copy, so that it always covers the whole history;
// - the near copies, every kNear ticks over the last kNearCount * kNear
//   ticks before the newest tick reached, or, once a step back has gone
//   below them, rebuilt from the spine while replaying towards the tick
//   stepped back to.
// A step back within the near copies replays at most kNear ticks; one that
// goes below them replays at most the spine's spacing, from the spine, and
// makes the near copies again there. The spacing is kNear until the history
// is spineCount() * kNear ticks long, and at most 4096 until it is
// spineCount() * 4096.
//
// A copy holds each ball's position and velocity and the view's angles: the
// rest of a ball never changes in a run. It may hold a second world too,
// the twin that runs in lockstep (twin.h).
class Checkpoints {
 public:
  static constexpr std::size_t kRoom = 4000000;  // bytes, in all: 4 MB
  static constexpr std::uint64_t kNear = 64;     // ticks between near copies
  static constexpr std::size_t kNearCount = 64;  // near copies
  // The most copies, near and spine, however few the balls: it bounds the
  // room that the bookkeeping takes.
  static constexpr std::size_t kMostCopies = 4096;

  // Takes the room, once; later calls take none.
  void reserve();
  bool reserved() const { return !room_.empty(); }
  // Whether a history has begun since the room was taken.
  bool begun() const { return spineUsed_ > 0; }

  // A new history from the state of the worlds at tick origin: every copy
  // dropped, the room shared out for the worlds' balls, and the first copy
  // taken. twin may be null.
  void begin(std::uint64_t origin, const World& world, const World* twin);

  // After a tick forward, to that tick: takes a copy if one falls due there
  // and none was taken for it before. Cheap when none is due.
  void passed(std::uint64_t tick, const World& world, const World* twin) {
    if (((tick - origin_) & (kNear - 1)) == 0) take(tick, world, twin);
  }

  // Puts the latest copy at or before tick (and at or after the origin)
  // into the worlds, and returns its tick. The near copies are made again
  // on the way up from there, by passed(), when the copy came from the
  // spine.
  std::uint64_t restore(std::uint64_t tick, World& world, World* twin);

  std::uint64_t origin() const { return origin_; }
  // The spine's ticks between copies now: at most a step back's replay.
  std::uint64_t spacing() const { return spacing_; }
  // How many copies the spine can hold for the worlds given to begin().
  std::size_t spineCount() const { return spineCount_; }

 private:
  void take(std::uint64_t tick, const World& world, const World* twin);
  void save(std::size_t slot, std::uint64_t tick, const World& world, const World* twin);
  void load(std::size_t slot, World& world, World* twin) const;
  // Drops every other copy of the spine and doubles its spacing.
  void thin();

  std::vector<unsigned char> room_;
  std::size_t slotBytes_ = 0;
  std::size_t balls_ = 0;      // the world's
  std::size_t twinBalls_ = 0;  // the twin's, 0 for none
  std::uint64_t origin_ = 0;

  // The spine: its copies' ticks, in order, and their slots.
  std::vector<std::uint64_t> spineTicks_;  // room for kMostCopies
  std::size_t spineCount_ = 0;
  std::vector<std::uint32_t> spineSlots_;
  std::size_t spineUsed_ = 0;
  std::vector<std::uint32_t> freeSlots_;  // the spine's slots not in use
  std::size_t freeCount_ = 0;
  std::uint64_t spacing_ = kNear;

  // The near copies: a ring of kNearCount slots (slots 0 ... kNearCount - 1)
  // holding the nearCount_ copies up to nearTop_, every kNear ticks. No near
  // copy is taken at or below nearTop_, nor below nearFloor_ (where a
  // rebuild from the spine starts taking them).
  std::uint64_t nearTop_ = 0;
  std::size_t nearCount_ = 0;
  std::uint64_t nearFloor_ = 0;
};
