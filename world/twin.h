#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "world/scene.h"
#include "world/totals_history.h"
#include "world/world.h"

// A second world, run in lockstep with a session's: the same scene with one
// number moved by a few units in its last place (by default the large
// ball's x velocity, by one), to show how far a rounding carries. It keeps,
// tick by tick, how far apart the two worlds' matching balls are.
//
// The twin's scene is also written as text that balls-sim --scene reads
// back to the same bits, so that its hash can be checked there.
class Twin {
 public:
  // Which number moves, and by how many units in its last place: the next
  // doubles up (units > 0) or down (units < 0), one unit each. Only the
  // large ball's velocity, component 0 (x), 1 (y) or 2 (z), moves.
  struct Change {
    int axis = 0;
    std::int64_t units = 1;
  };

  // For a tick not reached: the worlds never differed, or never so far.
  static constexpr std::uint64_t kNever = UINT64_MAX;
  // Ticks of distances kept, as many as the totals' history.
  static constexpr std::size_t kLength = TotalsHistory::kLength;
  // The most units a number may move: far more than the range needs.
  static constexpr std::int64_t kMostUnits = std::int64_t(1) << 53;

  // The twin of scene: false, with one line saying why, and the twin as it
  // was, when the number would leave its key's range or the moved scene has
  // no text that reads back to it to the bit (a component below 0.001 may
  // need more than the 20 digits a scene's number may have). On success the
  // twin is on, at tick 0 of its scene; the caller starts its own world
  // again.
  bool start(const Scene& scene, Change change, std::string& error);
  // Off; its room is kept for the next start.
  void stop() { on_ = false; }
  bool on() const { return on_; }

  // Tick 0 of the twin's scene, with the pastel colours of a first start
  // (the generator is left as a first start leaves it), and nothing found.
  void restart();

  // After both worlds' tick to tick: how far apart they are now, and
  // whether they first differ, or first stand apart, at it. The distance
  // enters the history only with keepHistory.
  void compare(std::uint64_t tick, const World& world, bool keepHistory);
  // After a step back to tick: forgets what was found after it.
  void steppedBackTo(std::uint64_t tick, const World& world);

  const Change& change() const { return change_; }
  const Scene& scene() const { return scene_; }
  // The twin's scene as writeScene (scene_text.h) writes it, for balls-sim
  // --scene: "velocity=1.0000000000000002,1,1".
  const std::string& sceneText() const { return text_; }
  World& world() { return world_; }
  const World& world() const { return world_; }

  // The largest distance between matching balls' centres now, world
  // units, and that ball (the first of them on a tie).
  double distance() const { return distance_; }
  std::size_t farthest() const { return farthest_; }
  // The first tick at which some ball's position differs in any bit (the
  // velocity that was moved differs from the start), or kNever.
  std::uint64_t firstDifferent() const { return firstDifferent_; }
  // The first tick at which some ball's centre is farther from its twin's
  // than that ball's own radius, or kNever; and that ball.
  std::uint64_t firstApart() const { return firstApart_; }
  std::size_t firstApartBall() const { return firstApartBall_; }

  // The distances of the last ticks, oldest first, as TotalsHistory holds
  // its totals: count of them, the i-th and its tick.
  std::size_t historyCount() const { return count_; }
  double distanceAt(std::size_t i) const { return distances_[ring(i)]; }
  std::uint64_t tickAt(std::size_t i) const { return ticks_[ring(i)]; }

 private:
  std::size_t ring(std::size_t i) const { return (newest_ + kLength + 1 - count_ + i) % kLength; }
  // The largest distance now, into distance_ and farthest_; whether any
  // position differs in any bit.
  bool measure(const World& world);

  bool on_ = false;
  Change change_;
  Scene scene_;
  std::string text_;
  World world_;
  double distance_ = 0.0;
  std::size_t farthest_ = 0;
  std::uint64_t firstDifferent_ = kNever;
  std::uint64_t firstApart_ = kNever;
  std::size_t firstApartBall_ = 0;
  std::size_t count_ = 0;
  std::size_t newest_ = kLength - 1;
  std::uint64_t ticks_[kLength] = {};
  double distances_[kLength] = {};
};
