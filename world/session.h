#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/ball_paths.h"
#include "world/centre_of_mass.h"
#include "world/checkpoints.h"
#include "world/contact_reach.h"
#include "world/exchange_log.h"
#include "world/motion_totals.h"
#include "world/round_trip.h"
#include "world/scene.h"
#include "world/totals_history.h"
#include "world/twin.h"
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
    // Study (below): the copies that a step back replays from, and the
    // balls' paths. Each can also be turned on or off later.
    bool checkpoints = false;
    bool paths = false;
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

  // ---- Study: a run reversed ----
  // Negates every ball's velocity at the tick shown, the twin's too, and
  // starts a new history there: a step back goes no further back than
  // it. Run forward as many ticks again as the history had run, the world
  // should be back where the history began, each velocity negated:
  // roundTrip() compares. The view's angles are left as they are, and go on
  // turning. False, and nothing done, while seeking.
  bool reverse();
  // Whether the run was reversed since its start, at which tick, and the
  // tick at which it should be back (the reversal's tick plus the ticks its
  // history had run).
  bool reversed() const { return reversed_; }
  std::uint64_t reversedAt() const { return reversedAt_; }
  std::uint64_t backAt() const { return backAt_; }
  // The balls now against the state the last reversal should come back to:
  // where its history began, each velocity negated.
  RoundTrip roundTrip() const { return RoundTrip::compare(world_.balls, returnTo_); }

  // ---- Study: a step back ----
  // Keeping the copies a step back replays from (checkpoints.h): on takes
  // their room once and starts a history at the tick shown; off stops
  // taking them (the room stays).
  void keepCheckpoints(bool on);
  // On a paused session, the tick before the one shown, exactly: the same
  // balls, view angles, exchanges and totals as a run to it (a turn given
  // to the view is kept; at the first tick the copies hold, there are no
  // exchanges to show). The histories (totals, paths, the twin's) lose
  // their newest tick; stepped back past what they held, they start again
  // at the tick shown. False, and nothing done, when not paused, while
  // seeking, without checkpoints, or at the first tick they hold: 0, the
  // last reversal's, or where they were turned on.
  bool stepBack();
  // The first tick of the history that a reversal comes back to: 0, or the
  // last reversal's.
  std::uint64_t historyStart() const { return historyStart_; }
  const Checkpoints& checkpoints() const { return checkpoints_; }
  // The ticks the last step back replayed.
  std::uint64_t lastReplay() const { return lastReplay_; }

  // ---- Study: a twin one rounding apart ----
  // Starts the twin of the session's scene (twin.h), and the session again
  // from tick 0 with it; from a later tick, it then seeks that tick, so
  // that both worlds get there in slices. False, with the reason, and
  // nothing changed, if the twin's scene is refused. A new scene (start)
  // takes its twin with the same change, or stops the twin if it can't.
  bool startTwin(Twin::Change change, std::string& error);
  void stopTwin();
  const Twin& twin() const { return twin_; }

  // ---- Study: the balls' paths ----
  // Keeping the centres of the last BallPaths::kLength ticks: on takes
  // their room and starts them at the tick shown; off stops them.
  void keepPaths(bool on);
  bool keepsPaths() const { return keeps_.paths; }
  const BallPaths& paths() const { return paths_; }

  // ---- Study: every ball's numbers ----
  // The rows that balls-sim prints for the tick shown (sim/ball_rows.h:
  // balls-sim --scene ... --ticks N --every N, without the header and tick
  // 0's rows), written into room taken at start; valid until the next
  // call or start.
  std::string_view ballRows();
  CentreOfMass centreOfMass() const { return CentreOfMass::of(world_.balls); }

  // ---- Study: contacts that can pass unseen ----
  // At the tick shown: whether a ball moves far enough to pass through a
  // ball in its way unseen (contact_reach.h).
  ContactReach contactReach() const { return ContactReach::of(world_.balls); }

 private:
  // One tick forward; histories says whether the rings (totals, paths, the
  // twin's distances) record it.
  void advance(bool histories);
  void keepTotals();

  // ---- Study ----
  // What start() does for the study features: the twin at tick 0, a new
  // history, empty paths, the room for the rows.
  void startStudy();
  // After each tick forward, when anything of study is on; histories says
  // whether the rings (paths, the twin's distances) record this tick.
  void afterTick(bool histories);
  void updateStudy() { study_ = keeps_.checkpoints || keeps_.paths || twin_.on(); }
  World* twinWorld() { return twin_.on() ? &twin_.world() : nullptr; }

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

  // ---- Study ----
  bool study_ = false;  // anything below to do after a tick
  Twin twin_;
  Checkpoints checkpoints_;
  std::uint64_t lastReplay_ = 0;
  BallPaths paths_;
  std::vector<char> rows_;
  // The history: where it began, and what a reversal comes back to.
  std::uint64_t historyStart_ = 0;
  std::vector<Ball> historyBegan_;
  std::vector<Ball> returnTo_;
  bool reversed_ = false;
  std::uint64_t reversedAt_ = 0;
  std::uint64_t backAt_ = 0;
};
