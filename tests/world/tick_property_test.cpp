// The tick over a few hundred generated scenes, many of them hostile:
// coincident and nearly coincident centres, balls on or beyond the walls,
// clumps of overlapping balls, and speeds from 0 to 1e6 world units per tick.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "tests/support/world_checks.h"
#include "world/world.h"

namespace {

constexpr int kScenes = 300;
constexpr int kTicks = 300;
constexpr double kEpsilon = std::numeric_limits<double>::epsilon() / 2;  // unit roundoff, 2^-53

// Scenes from a fixed seed. std::mt19937_64 is defined bit for bit by the
// standard; the standard distributions are not, so the draws below are made
// by hand from its raw output.
class SceneGenerator {
 public:
  explicit SceneGenerator(std::uint64_t seed) : random_(seed) {}

  World scene() {
    World world;
    const int count = between(2, 16);
    // Some scenes are all slow, some all fast, most mixed.
    const double fastest = std::pow(10.0, between(-4, 6));
    while (static_cast<int>(world.balls.size()) < count) addSome(world.balls, fastest);
    return world;
  }

 private:
  double unit() { return static_cast<double>(random_() >> 11) * 0x1p-53; }  // [0, 1)
  int between(int low, int high) {  // low ... high inclusive
    return low + static_cast<int>(random_() % static_cast<std::uint64_t>(high - low + 1));
  }
  double inside(std::int32_t radius) { return (unit() * 2 - 1) * (50 - radius); }
  double sign() { return random_() & 1 ? 1.0 : -1.0; }

  // 0, or a speed from 1e-6 to `fastest`, spread evenly over the decades.
  double speed(double fastest) {
    if (between(0, 3) == 0) return 0.0;
    const double low = std::log10(1e-6);
    return sign() * std::pow(10.0, low + unit() * (std::log10(fastest) - low));
  }
  Vector3 velocity(double fastest) { return {speed(fastest), speed(fastest), speed(fastest)}; }

  // Appends one ball, or a few that belong together.
  void addSome(std::vector<Ball>& balls, double fastest) {
    const std::int32_t radius = between(1, 4);
    const auto add = [&](Vector3 position) {
      balls.push_back(Ball(0xFFFFFF, position, radius, velocity(fastest)));
    };
    switch (between(0, 6)) {
      case 0: {  // two balls on one centre
        const Vector3 centre{inside(radius), inside(radius), inside(radius)};
        add(centre);
        add(centre);
        break;
      }
      case 1: {  // two balls a tiny distance apart, on an axis through the origin
        static const double kTiny[] = {5e-324, 1e-310, 1e-170, 1e-160, 1e-155, 1.5e-154, 1e-150};
        const double tiny = kTiny[between(0, 6)];
        add({0, 0, 0});
        add(between(0, 1) ? Vector3{tiny, 0, 0} : Vector3{0, -tiny, tiny});
        break;
      }
      case 2: {  // exactly on a wall, or on two
        const double limit = 50 - radius;
        Vector3 p{inside(radius), inside(radius), inside(radius)};
        p.x = sign() * limit;
        if (between(0, 1)) p.z = sign() * limit;
        add(p);
        break;
      }
      case 3: {  // a clump of overlapping balls
        const Vector3 centre{inside(4), inside(4), inside(4)};
        for (int k = between(3, 6); k > 0; --k) {
          add({centre.x + unit() - 0.5, centre.y + unit() - 0.5, centre.z + unit() - 0.5});
        }
        break;
      }
      case 4: {  // outside the box, from just beyond a wall to 1e300 away
        const double far = std::pow(10.0, 1.7 + unit() * 298.3);
        add({sign() * far, inside(radius), between(0, 1) ? sign() * far : inside(radius)});
        break;
      }
      default:  // anywhere inside
        add({inside(radius), inside(radius), inside(radius)});
    }
  }

  std::mt19937_64 random_;
};

// How far the kinetic energy E may move in one tick through rounding alone.
//
// Walls only negate components and pushes only move centres, so the energy
// changes only in the exchanges, and there by rounding only. No ball is
// faster than u = sqrt(2E), since every mass is at least 1. Every quantity
// in an exchange (n, the two speeds along n, the change of speed, the new
// components) is within 4u, and each new component passes through about 16
// roundings, each off by at most kEpsilon of what it rounds, with factors up
// to 4 carried along: under 100 kEpsilon u in all, or 175 kEpsilon u for the
// whole vector. A ball of mass m and speed v then gains or loses at most
// m v 175 kEpsilon u <= sqrt(2 m E) 175 kEpsilon sqrt(2E) <= 350 sqrt(64)
// kEpsilon E = 2800 kEpsilon E, so one exchange moves E by less than
// 6000 kEpsilon E. A tick has at most one exchange per pair.
double tickTolerance(std::size_t balls) {
  const double pairs = static_cast<double>(balls * (balls - 1) / 2);
  return 6000 * kEpsilon * pairs;
}

// Summing E over n balls, twice (at the start and now), is itself off by at
// most about 2 (n + 3) kEpsilon E.
double summingTolerance(std::size_t balls) {
  return 2 * (static_cast<double>(balls) + 3) * kEpsilon;
}

TEST(TickProperties, GeneratedScenesStayFiniteInsideAndKeepTheirEnergy) {
  double worstDrift = 0.0;  // relative to the tolerance
  for (int seed = 0; seed < kScenes; ++seed) {
    SCOPED_TRACE("scene seed " + std::to_string(seed));
    SceneGenerator generator(static_cast<std::uint64_t>(seed));
    World world = generator.scene();
    const std::size_t count = world.balls.size();
    const double startEnergy = kineticEnergy(world.balls);
    ASSERT_TRUE(std::isfinite(startEnergy));

    for (int tick = 1; tick <= kTicks; ++tick) {
      world.advance();
      ASSERT_TRUE(finiteAndInside(world)) << "tick " << tick;
      const double drift = std::fabs(kineticEnergy(world.balls) - startEnergy);
      const double tolerance =
          (tickTolerance(count) * tick + summingTolerance(count)) * startEnergy;
      ASSERT_LE(drift, tolerance) << "tick " << tick;
      if (tolerance > 0) worstDrift = std::max(worstDrift, drift / tolerance);
    }
  }
  RecordProperty("worst_drift_of_tolerance", std::to_string(worstDrift));
}

}  // namespace
