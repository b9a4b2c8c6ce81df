#include "world/session.h"

#include "world/random.h"

void Session::start(const Scene& scene) {
  scene_ = scene;
  const World fresh;
  world_.angleX = fresh.angleX;
  world_.angleY = fresh.angleY;
  world_.balls.clear();
  // The pastel colours of a first start, whatever ran before.
  randomState = 1;
  world_.populate(scene_);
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
}

bool Session::runToward(std::uint64_t target, std::uint64_t most) {
  // The totals only of the ticks the history will hold when it is reached:
  // a far tick costs no more than the world's own ticks.
  for (; tick_ < target && most > 0; --most) {
    exchanges_.count = 0;
    world_.advance();
    ++tick_;
    if (keeps_.totals && target - tick_ < kHistoryTicks) keepTotals();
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
