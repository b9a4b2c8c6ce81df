// The cost of a simulation tick, against the least any exact tick must pay:
// the bare all-pairs distance test.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "world/random.h"
#include "world/world.h"

namespace {

constexpr int kStirTicks = 10000;  // by then all 53 balls of the starting scene move

World startingScene() {
  randomState = 1;
  World world;
  world.populate();
  return world;
}

World stirredScene() {
  World world = startingScene();
  for (int tick = 0; tick < kStirTicks; ++tick) world.advance();
  return world;
}

// The floor: for every pair i < j, the squared distance compared with
// (r_i + r_j)^2, on the same Ball records and with the same arithmetic as the
// tick, and no collision work. Returns the number of overlapping pairs, so
// that nothing can be optimised away.
std::size_t pairScanFloor(const std::vector<Ball>& balls) {
  std::size_t overlaps = 0;
  for (std::size_t i = 0; i < balls.size(); ++i) {
    const Ball& a = balls[i];
    for (std::size_t j = i + 1; j < balls.size(); ++j) {
      const Ball& b = balls[j];
      const double dx = b.position.x - a.position.x;
      const double dy = b.position.y - a.position.y;
      const double dz = b.position.z - a.position.z;
      const auto reach = static_cast<double>(a.radius + b.radius);
      if ((dx * dx + dy * dy) + dz * dz < reach * reach) ++overlaps;
    }
  }
  return overlaps;
}

// n balls of radius 1 and 2 spread through the box, every one moving at up
// to half a unit per tick on each axis, so that no scan ends early and every
// tick tests all n (n - 1) / 2 pairs. Seeded, so every run times the same
// scene.
World movingScene(std::size_t count) {
  std::mt19937_64 random(count);
  auto unit = [&] { return static_cast<double>(random() >> 11) * 0x1p-53; };  // [0, 1)
  auto speed = [&] { return (unit() < 0.5 ? -1 : 1) * (0.01 + 0.49 * unit()); };
  World world;
  world.balls.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t radius = i % 8 == 0 ? 2 : 1;
    const double limit = 50 - radius;
    world.balls.push_back(Ball(
        0xFFFFFF, {(unit() * 2 - 1) * limit, (unit() * 2 - 1) * limit, (unit() * 2 - 1) * limit},
        radius, {speed(), speed(), speed()}));
  }
  return world;
}

// Sets the counter ns_per_pair: the time of one iteration over the
// n (n - 1) / 2 pair tests of a list of n balls.
void countPairs(benchmark::State& state, std::size_t n) {
  state.counters["ns_per_pair"] = benchmark::Counter(
      static_cast<double>(n * (n - 1) / 2),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One tick an iteration, on from wherever the world stands.
void timeTicks(benchmark::State& state, World& world) {
  for (auto _ : state) {
    world.advance();
    benchmark::DoNotOptimize(world.balls.data());
  }
  countPairs(state, world.balls.size());
}

void BM_AdvanceStart(benchmark::State& state) {
  const World start = startingScene();
  World world = start;
  for (auto _ : state) {
    state.PauseTiming();
    world = start;  // same capacity: a copy, no allocation
    state.ResumeTiming();
    for (int tick = 0; tick < 30; ++tick) world.advance();
    benchmark::DoNotOptimize(world.balls.data());
  }
  state.SetItemsProcessed(state.iterations() * 30);
  state.SetLabel("30 ticks from the starting scene");
}
BENCHMARK(BM_AdvanceStart);

void BM_AdvanceStirred(benchmark::State& state) {
  World world = stirredScene();
  timeTicks(state, world);
}
BENCHMARK(BM_AdvanceStirred);

void BM_PairScanFloor(benchmark::State& state) {
  const World world = stirredScene();
  for (auto _ : state) benchmark::DoNotOptimize(pairScanFloor(world.balls));
  countPairs(state, world.balls.size());
}
BENCHMARK(BM_PairScanFloor);

void BM_AdvanceScaling(benchmark::State& state) {
  World world = movingScene(static_cast<std::size_t>(state.range(0)));
  timeTicks(state, world);
}
BENCHMARK(BM_AdvanceScaling)->Arg(53)->Arg(200)->Arg(1000)->Arg(4000);

}  // namespace
