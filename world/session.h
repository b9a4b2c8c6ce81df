#pragma once

#include <cstdint>

#include "world/exchange_log.h"
#include "world/motion_totals.h"
#include "world/scene.h"
#include "world/totals_history.h"
#include "world/world.h"

// A run of the world that someone watches or studies: the world and its
// scene, the tick it is at, whether it runs, its speed, the selected ball,
// and what each tick leaves for study (its exchanges, its totals and their
// history). The page runs one (web/), and balls-sim runs one to the tick it
// is asked for (sim/). The desktop program has no session: its timer
// advances its world directly.
//
// A session records only what it is asked to keep, so that a run that needs
// none of it ticks as fast as the world alone. Nothing here allocates but
// start(), which takes the room for a scene's balls and exchanges once.
class Session {
 public:
  // What each tick keeps beyond the world itself.
  struct Keeps {
    bool exchanges = false;  // this tick's exchanges, in exchanges()
    bool totals = false;     // this tick's totals, and the history of them
  };

  Session() = default;
  explicit Session(Keeps keeps) : keeps_(keeps) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Tick 0 of the scene, with the starting view and the pastel colours of a
  // first start. The selection stays while its ball is in the new scene; a
  // far tick being sought is let go. Paused or running, and the speed, stay.
  void start(const Scene& scene);
  // Tick 0 of the scene the session runs.
  void reset() { start(scene_); }

  // One tick, whether paused or not: the world advances and the tick's
  // exchanges and totals are kept as asked.
  void tick();
  // Ticks until the tick is target, or at most `most` ticks; true once
  // there. A target at or behind the tick is there already.
  bool runToward(std::uint64_t target, std::uint64_t most);

  // Time: running or paused, and how much slower than the demo it runs (1,
  // 2, 4 or 8 times the demo's 40 ms between ticks). A step is one tick()
  // on a paused session.
  bool paused() const { return paused_; }
  void setPaused(bool paused) { paused_ = paused; }
  bool step();  // one tick if paused; false, and nothing done, if not
  int slowdown() const { return slowdown_; }
  // 1, 2, 4 or 8; false, and the speed as it was, for anything else.
  bool setSlowdown(int slowdown);

  // A far tick, worked towards in slices (seekSlice), paused meanwhile; the
  // page shows the progress between slices. Asking for a tick at or behind
  // the one shown starts the scene again.
  void seek(std::uint64_t target);
  // At most `most` ticks towards the sought tick; true once there, and no
  // longer seeking.
  bool seekSlice(std::uint64_t most);
  // Stops seeking at the tick reached, paused.
  void cancelSeek() { seeking_ = false; }
  bool seeking() const { return seeking_; }
  std::uint64_t soughtTick() const { return sought_; }

  // The selected ball's index, or -1 for none. An index outside the list
  // selects none.
  int selected() const { return selected_; }
  void select(int index);

  const World& world() const { return world_; }
  // For the view's turns; the balls are the session's to change.
  World& view() { return world_; }
  const Scene& scene() const { return scene_; }
  std::uint64_t tickNumber() const { return tick_; }
  // The last tick's exchanges, when kept.
  const ExchangeLog& exchanges() const { return exchanges_; }
  // The world's totals now, when kept (and at start).
  const MotionTotals& totals() const { return totals_; }
  const TotalsHistory& history() const { return history_; }

  // Ticks before the sought one whose totals a seek records, so that the
  // graphs show the history of the moment it opens.
  static constexpr std::uint64_t kHistoryTicks = TotalsHistory::kLength;

 private:
  void keepTotals();

  Keeps keeps_{};
  World world_;
  Scene scene_;
  std::uint64_t tick_ = 0;
  bool paused_ = false;
  int slowdown_ = 1;
  int selected_ = -1;
  bool seeking_ = false;
  std::uint64_t sought_ = 0;
  ExchangeLog exchanges_;
  MotionTotals totals_;
  TotalsHistory history_;
};
