#include "world/session.h"

#include "sim/ball_rows.h"
#include "world/start_afresh.h"

void Session::start(const Scene& scene) {
  scene_ = scene;
  // The pastel colours of a first start, whatever ran before.
  startAfresh(world_, scene_);
  tick_ = 0;
  seeking_ = false;
  if (keeps_.exchanges) {
    // Room for every pair at once, so that no tick allocates.
    exchanges_.reserveFor(world_.balls.size());
    world_.exchanges = &exchanges_;
  }
  exchanges_.count = 0;
  if (selected_ >= int(world_.balls.size())) selected_ = -1;
  history_.clear();
  totals_ = MotionTotals::of(world_.balls);
  if (keeps_.totals) history_.record(tick_, totals_);
  startStudy();
}

void Session::keepTotals() {
  totals_ = MotionTotals::of(world_.balls);
  // The history holds ticks one after another: after ticks that kept no
  // totals (a seek's first ones), it starts again.
  if (history_.count > 0 && history_.tickAt(history_.count - 1) + 1 != tick_) history_.clear();
  history_.record(tick_, totals_);
}

void Session::tick() {
  exchanges_.count = 0;
  world_.advance();
  ++tick_;
  if (keeps_.totals) keepTotals();
  if (study_) afterTick(true);
}

bool Session::runToward(std::uint64_t target, std::uint64_t most) {
  // The totals only of the ticks the history will hold when it is reached:
  // a far tick costs no more than the world's own ticks.
  for (; tick_ < target && most > 0; --most) {
    exchanges_.count = 0;
    world_.advance();
    ++tick_;
    if (keeps_.totals && target - tick_ < kHistoryTicks) keepTotals();
    if (study_) afterTick(target - tick_ < kHistoryTicks);
  }
  return tick_ >= target;
}

bool Session::step() {
  if (!paused_) return false;
  tick();
  return true;
}

bool Session::setSlowdown(int slowdown) {
  if (slowdown != 1 && slowdown != 2 && slowdown != 4 && slowdown != 8) return false;
  slowdown_ = slowdown;
  return true;
}

void Session::seek(std::uint64_t target) {
  if (target < tick_) reset();
  paused_ = true;
  sought_ = target;
  seeking_ = tick_ != target;
}

bool Session::seekSlice(std::uint64_t most) {
  if (!seeking_) return true;
  if (runToward(sought_, most)) seeking_ = false;
  return !seeking_;
}

void Session::select(int index) {
  selected_ = index >= 0 && index < int(world_.balls.size()) ? index : -1;
}

// ---- Study ----

void Session::startStudy() {
  if (twin_.on()) {
    // The twin of the new scene, with the same change; none if it can't.
    std::string error;
    if (!twin_.start(scene_, twin_.change(), error)) twin_.stop();
  }
  updateStudy();
  historyStart_ = 0;
  historyBegan_ = world_.balls;  // room for the scene's balls, once
  returnTo_ = world_.balls;
  reversed_ = false;
  lastReplay_ = 0;
  if (keeps_.checkpoints) {
    checkpoints_.reserve();
    checkpoints_.begin(tick_, world_, twinWorld());
  }
  if (keeps_.paths) {
    paths_.reserveFor(world_.balls.size());
    paths_.record(tick_, world_.balls);
  }
  rows_.resize(world_.balls.size() * kLongestBallRow);
}

void Session::afterTick(bool histories) {
  if (twin_.on()) {
    twin_.world().advance();
    twin_.compare(tick_, world_, histories);
  }
  if (keeps_.checkpoints) checkpoints_.passed(tick_, world_, twinWorld());
  if (keeps_.paths && histories) paths_.record(tick_, world_.balls);
}

bool Session::reverse() {
  if (seeking_) return false;
  for (World* world : {&world_, twinWorld()}) {
    if (world == nullptr) continue;
    for (Ball& ball : world->balls) {
      ball.velocity = {-ball.velocity.x, -ball.velocity.y, -ball.velocity.z};
    }
  }
  // What it should come back to: where this history began. The copies are
  // of lists of the same length, so they allocate nothing.
  returnTo_ = historyBegan_;
  backAt_ = tick_ + (tick_ - historyStart_);
  reversedAt_ = tick_;
  reversed_ = true;
  historyBegan_ = world_.balls;
  historyStart_ = tick_;
  if (keeps_.checkpoints) checkpoints_.begin(tick_, world_, twinWorld());
  if (keeps_.totals) totals_ = MotionTotals::of(world_.balls);
  return true;
}

void Session::keepCheckpoints(bool on) {
  keeps_.checkpoints = on;
  if (on) {
    checkpoints_.reserve();
    // A step back goes no further back than here.
    checkpoints_.begin(tick_, world_, twinWorld());
  }
  updateStudy();
}

bool Session::stepBack() {
  if (!paused_ || seeking_ || !keeps_.checkpoints || tick_ <= checkpoints_.origin()) return false;
  const std::uint64_t target = tick_ - 1;
  // The view as shown, to keep a turn given to it.
  const float shownX = world_.angleX;
  const float shownY = world_.angleY;
  // From a copy at least one tick before the target, where there is one,
  // so that the last tick replayed makes the target's exchanges again.
  const std::uint64_t from = target > checkpoints_.origin() ? target - 1 : target;
  World* twin = twinWorld();
  tick_ = checkpoints_.restore(from, world_, twin);
  lastReplay_ = target - tick_;
  exchanges_.count = 0;
  while (tick_ < target) {
    exchanges_.count = 0;
    world_.advance();
    if (twin != nullptr) twin->advance();
    ++tick_;
    checkpoints_.passed(tick_, world_, twin);
  }
  // The view's angles of the tick stepped back from, as the run made them:
  // unless they differ from the ones shown, there was no turn to keep.
  const float runX = world_.angleX + 0.01f;
  const float runY = world_.angleY + 0.03f;
  if (runX != shownX || runY != shownY) {
    world_.angleX += shownX - runX;
    world_.angleY += shownY - runY;
  }
  if (keeps_.totals) {
    totals_ = MotionTotals::of(world_.balls);
    while (history_.count > 0 && history_.tickAt(history_.count - 1) > tick_) {
      history_.newest = (history_.newest + TotalsHistory::kLength - 1) % TotalsHistory::kLength;
      --history_.count;
    }
    // Stepped back past what it held, it starts again here.
    if (history_.count == 0) history_.record(tick_, totals_);
  }
  if (keeps_.paths) {
    paths_.forgetAfter(tick_);
    if (paths_.count() == 0) paths_.record(tick_, world_.balls);
  }
  if (twin != nullptr) twin_.steppedBackTo(tick_, world_);
  return true;
}

bool Session::startTwin(Twin::Change change, std::string& error) {
  if (!twin_.start(scene_, change, error)) return false;
  const std::uint64_t at = tick_;
  start(scene_);
  if (at > 0) seek(at);
  return true;
}

void Session::stopTwin() {
  // The copies keep their room for the twin's balls, unused from here.
  twin_.stop();
  updateStudy();
}

void Session::keepPaths(bool on) {
  keeps_.paths = on;
  if (on) {
    paths_.reserveFor(world_.balls.size());
    paths_.record(tick_, world_.balls);
  }
  updateStudy();
}

std::string_view Session::ballRows() {
  const char* end = writeBallRows(rows_.data(), tick_, world_.balls, 0, world_.balls.size());
  return std::string_view(rows_.data(), std::size_t(end - rows_.data()));
}
