/*
 * Keeps ball positions, velocities and view angles as raw bytes in one block cut into equal slots.
 * begin() sizes the slots and splits them between a ring of near copies and the spine, so
 * reserve() must run before it, and begin() before take() or restore(). take() fills both sets as
 * the run goes forward; restore() loads from either, and after a spine load resets the ring so
 * that the replay refills it through take().
 */
#include "world/checkpoints.h"

#include <algorithm>
#include <cstring>

namespace {

// Before the balls: the tick, then the world's angles and the twin's.
constexpr std::size_t kHeaderBytes = 24;
constexpr std::size_t kBallBytes = 2 * sizeof(Vector3);  // position, velocity

// The bookkeeping's room, taken from the whole.
constexpr std::size_t kBookkeeping =
    Checkpoints::kMostCopies * (sizeof(std::uint64_t) + 2 * sizeof(std::uint32_t));

unsigned char* putBalls(unsigned char* at, const std::vector<Ball>& balls) {
  for (const Ball& ball : balls) {
    std::memcpy(at, &ball.position, sizeof(Vector3));
    std::memcpy(at + sizeof(Vector3), &ball.velocity, sizeof(Vector3));
    at += kBallBytes;
  }
  return at;
}

const unsigned char* getBalls(const unsigned char* at, std::vector<Ball>& balls) {
  for (Ball& ball : balls) {
    std::memcpy(&ball.position, at, sizeof(Vector3));
    std::memcpy(&ball.velocity, at + sizeof(Vector3), sizeof(Vector3));
    at += kBallBytes;
  }
  return at;
}

}  // namespace

void Checkpoints::reserve() {
  if (reserved()) return;
  // The bookkeeping's 4096 * 16 = 65,536 bytes leave 3,934,464 for slots. A non-empty room_ is
  // also what makes later calls return early.
  room_.resize(kRoom - kBookkeeping);
  spineTicks_.resize(kMostCopies);
  spineSlots_.resize(kMostCopies);
  freeSlots_.resize(kMostCopies);
}

void Checkpoints::begin(std::uint64_t origin, const World& world, const World* twin) {
  balls_ = world.balls.size();
  twinBalls_ = twin != nullptr ? twin->balls.size() : 0;
  slotBytes_ = kHeaderBytes + kBallBytes * (balls_ + twinBalls_);
  // With 24-byte vectors, 53 balls and no twin need 24 + 48 * 53 = 2568 bytes a slot: 1532 slots,
  // 64 near and 1468 for the spine.
  const std::size_t slots = std::min(room_.size() / slotBytes_, kMostCopies);
  spineCount_ = slots - kNearCount;
  // The spine's slots follow the near ones; the lowest is used first.
  freeCount_ = spineCount_;
  for (std::size_t i = 0; i < spineCount_; ++i) {
    freeSlots_[i] = std::uint32_t(slots - 1 - i);
  }
  origin_ = origin;
  spacing_ = kNear;
  spineUsed_ = 0;
  nearTop_ = origin;
  nearCount_ = 0;
  nearFloor_ = origin;
  const std::uint32_t slot = freeSlots_[--freeCount_];
  save(slot, origin, world, twin);
  spineTicks_[0] = origin;
  spineSlots_[0] = slot;
  spineUsed_ = 1;
}

void Checkpoints::take(std::uint64_t tick, const World& world, const World* twin) {
  if (tick > nearTop_ && tick >= nearFloor_) {
    // The ring slot follows from the tick alone: origin + 4160 gives 65 % 64 = 1, replacing origin
    // + 64.
    save(std::size_t((tick - origin_) / kNear % kNearCount), tick, world, twin);
    nearTop_ = tick;
    if (nearCount_ < kNearCount) ++nearCount_;
  }
  // spacing_ stays a power of two, so the mask tests divisibility. Ticks replayed up to the
  // spine's last are already held.
  if (tick <= spineTicks_[spineUsed_ - 1] || ((tick - origin_) & (spacing_ - 1)) != 0) return;
  if (spineUsed_ == spineCount_) {
    thin();
    // Doubling may leave this tick no longer due: after copies at 0 to 256, every 64, tick 320
    // misses the new spacing of 128.
    if (((tick - origin_) & (spacing_ - 1)) != 0) return;
  }
  const std::uint32_t slot = freeSlots_[--freeCount_];
  save(slot, tick, world, twin);
  spineTicks_[spineUsed_] = tick;
  spineSlots_[spineUsed_] = slot;
  ++spineUsed_;
}

// Compacts both lists in place, in the tick order that restore() searches; the stored bytes stay
// put. The origin, at offset 0, survives every pass.
void Checkpoints::thin() {
  const std::uint64_t spacing = spacing_ * 2;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < spineUsed_; ++i) {
    if (((spineTicks_[i] - origin_) & (spacing - 1)) == 0) {
      spineTicks_[kept] = spineTicks_[i];
      spineSlots_[kept] = spineSlots_[i];
      ++kept;
    } else {
      freeSlots_[freeCount_++] = spineSlots_[i];
    }
  }
  spineUsed_ = kept;
  spacing_ = spacing;
}

std::uint64_t Checkpoints::restore(std::uint64_t tick, World& world, World* twin) {
  // The spine's latest at or before tick; its first is the origin.
  const std::uint64_t* first = spineTicks_.data();
  const std::size_t spine =
      std::size_t(std::upper_bound(first, first + spineUsed_, tick) - first) - 1;
  const std::uint64_t spineTick = spineTicks_[spine];

  // The near ones' latest at or before tick, if they reach down to it.
  if (nearCount_ > 0) {
    // Steps down from nearTop_, rounded up: top 640 and tick 500 give 203 / 64 = 3, hence 448.
    const std::uint64_t below = tick >= nearTop_ ? 0 : (nearTop_ - tick + kNear - 1) / kNear;
    const std::uint64_t nearTick = nearTop_ - below * kNear;
    if (below < nearCount_ && nearTick >= spineTick) {
      load(std::size_t((nearTick - origin_) / kNear % kNearCount), world, twin);
      return nearTick;
    }
  }
  // From the spine: the near copies are made again on the way up, over the
  // last kNearCount * kNear ticks up to tick.
  load(spineSlots_[spine], world, twin);
  const std::uint64_t window = kNearCount * kNear;
  nearTop_ = spineTick;
  nearCount_ = 0;
  // With origin and spineTick 0 and tick 10000, the floor is 5905: near copies then run from 5952
  // to 9984, exactly 64.
  nearFloor_ = tick - spineTick >= window ? tick + 1 - window : spineTick;
  return spineTick;
}

void Checkpoints::save(std::size_t slot, std::uint64_t tick, const World& world,
                       const World* twin) {
  unsigned char* at = room_.data() + slot * slotBytes_;
  const float angles[4] = {world.angleX, world.angleY, twin ? twin->angleX : 0.0f,
                           twin ? twin->angleY : 0.0f};
  std::memcpy(at, &tick, sizeof tick);
  std::memcpy(at + sizeof tick, angles, sizeof angles);
  at = putBalls(at + kHeaderBytes, world.balls);
  if (twin != nullptr) putBalls(at, twin->balls);
}

// The lists must be as long as those given to begin(), since getBalls() reads one entry for each
// ball present.
void Checkpoints::load(std::size_t slot, World& world, World* twin) const {
  const unsigned char* at = room_.data() + slot * slotBytes_;
  float angles[4];
  std::memcpy(angles, at + sizeof(std::uint64_t), sizeof angles);
  world.angleX = angles[0];
  world.angleY = angles[1];
  at = getBalls(at + kHeaderBytes, world.balls);
  if (twin != nullptr) {
    twin->angleX = angles[2];
    twin->angleY = angles[3];
    getBalls(at, twin->balls);
  }
}
