// guide_figures [TICKS]: measures the figures that the guide quotes, from
// the world itself, for the specified scene over TICKS ticks (100000), and a
// few of other scenes. Each line is "[documents] what: value": the guide's
// documents that quote it (physics for docs/physics.md, teachers for
// docs/teachers.md, students for docs/students.md), and the value written
// as they write it, so that the test Docs.GuideQuotesTheMeasuredFigures can
// find it in each of them, and name the figure and the document when not.
//
// It runs the tick phase by phase through World's public operations, in the
// order World::advance runs them, so that it can see what each phase did,
// and checks at the end that it reached advance's own state, bit for bit.
// Nothing is copied from the tick: what the scan does unseen (the resting
// rule) is read from the state before and after each ball's scan.

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "world/exchange_log.h"
#include "world/motion_totals.h"
#include "world/scene_text.h"
#include "world/world.h"
#include "world/world_hash.h"

namespace {

// An integer with its thousands apart, as the guide writes counts of five
// digits or more: "92 210"; four digits stay together: "6366".
std::string count(long long value) {
  std::string digits = std::to_string(value);
  if (digits.size() <= 4) return digits;
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, " ");
  return digits;
}

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A double in the shortest text that reads back to it, as balls-sim and
// the page write it: 96.00000000000007, not 96.000000000000071.
std::string shortest(double value) {
  char text[64];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

// Which documents quote a figure.
constexpr const char* kPhysics = "physics";
constexpr const char* kBoth = "physics teachers";

void say(const char* where, const char* what, const std::string& value) {
  std::printf("[%s] %s: %s\n", where, what, value.c_str());
}

void say(const char* what, const std::string& value) {
  say(kPhysics, what, value);
}

// A scene's run to `ticks`, summed as the world sums its totals.
MotionTotals totalsAfter(const char* text, long ticks) {
  Scene scene;
  std::string error;
  if (!parseScene(text, scene, error)) {
    std::fprintf(stderr, "guide_figures: %s\n", error.c_str());
    std::exit(1);
  }
  World world;
  world.populate(scene);
  for (long t = 0; t < ticks; ++t) world.advance();
  return MotionTotals::of(world.balls);
}

bool sameBall(const Ball& a, const Ball& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y &&
         a.position.z == b.position.z && a.velocity.x == b.velocity.x &&
         a.velocity.y == b.velocity.y && a.velocity.z == b.velocity.z;
}

Vector3 plus(Vector3 a, const Vector3& b) {
  return a += b;
}

double axis(const Vector3& v, int k) {
  return k == 0 ? v.x : k == 1 ? v.y : v.z;
}

Vector3 centreOfMass(const std::vector<Ball>& balls) {
  Vector3 sum;
  double mass = 0;
  for (const Ball& ball : balls) {
    sum += ball.position * ball.mass;
    mass += ball.mass;
  }
  return sum * (1 / mass);
}

// After `ticks` ticks, every velocity negated, then as many ticks again:
// how far ball 0 ends from where it started.
double missedBy(int ticks) {
  World world;
  world.populate();
  const Vector3 start = world.balls[0].position;
  for (int t = 0; t < ticks; ++t) world.advance();
  for (Ball& ball : world.balls) ball.velocity = ball.velocity * -1.0;
  for (int t = 0; t < ticks; ++t) world.advance();
  const Vector3 off = world.balls[0].position - start;
  return std::sqrt(dot(off, off));
}

// The same: whether every ball is back where it started, with its velocity
// negated.
bool comesBack(int ticks) {
  World world;
  world.populate();
  const std::vector<Ball> start = world.balls;
  for (int t = 0; t < ticks; ++t) world.advance();
  for (Ball& ball : world.balls) ball.velocity = ball.velocity * -1.0;
  for (int t = 0; t < ticks; ++t) world.advance();
  for (std::size_t i = 0; i < start.size(); ++i) {
    Ball expected = start[i];
    expected.velocity = expected.velocity * -1.0;
    if (!sameBall(world.balls[i], expected)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const long ticks = argc > 1 ? std::atol(argv[1]) : 100000;
  if (ticks < 100) {
    std::fputs("usage: guide_figures [TICKS], at least 100\n", stderr);
    return 2;
  }
  World world;
  world.populate();
  World reference = world;  // advanced by World::advance itself
  const std::size_t n = world.balls.size();
  const double totalMass = [&] {
    double m = 0;
    for (const Ball& ball : world.balls) m += ball.mass;
    return m;
  }();

  // The first contact, in continuous time: ball 0 moves in a straight line
  // until it meets a ball, so each pair's is a root of a quadratic.
  double firstContact = INFINITY;
  for (std::size_t j = 1; j < n; ++j) {
    const Ball& a = world.balls[0];
    const Ball& b = world.balls[j];
    const Vector3 d = b.position - a.position;
    const Vector3 v = a.velocity;
    const double reach = a.radius + b.radius;
    // |d - v t|^2 = reach^2: (v.v) t^2 - 2 (d.v) t + d.d - reach^2 = 0
    const double qa = dot(v, v), qb = -2 * dot(d, v), qc = dot(d, d) - reach * reach;
    const double discriminant = qb * qb - 4 * qa * qc;
    if (discriminant >= 0)
      firstContact = std::min(firstContact, (-qb - std::sqrt(discriminant)) / (2 * qa));
  }

  const double energyAtStart = MotionTotals::of(world.balls).kineticEnergy;
  double energyBefore = energyAtStart;
  long energyChanges = 0, oneStep = 0, twoSteps = 0, moreSteps = 0;
  double lowestDrift = 0, highestDrift = 0;
  const double step = std::ldexp(1.0, -46);  // between doubles in 64 ... 128

  long walls = 0, wallsOnStruck = 0, turnedOutwards = 0, firstOutwards = 0;
  long ticksWithCollision = 0, ballsStruck = 0, firstDetection = 0;
  double overlapAtFirstDetection = 0, deepestOverlap = 0;
  long scanEnds = 0, lastScanEnd = 0, untested = 0, firstUntested = 0, unsure = 0;
  long passedThrough = 0, firstPassThrough = 0;
  std::size_t firstPassPair[2] = {0, 0};
  double firstPassDepth = 0, deepestPass = 0;
  double fastest[5] = {0, 0, 0, 0, 0};  // by radius
  double energyBySize[5] = {0, 0, 0, 0, 0};
  // The same means in kBlocks blocks of ticks from equipartitionFrom on, for
  // their standard errors: the ticks of one block are far from independent,
  // but blocks this long are (a longer block gives about the same error).
  constexpr int kBlocks = 10;
  std::vector<double> blockEnergy(kBlocks * 5, 0.0);
  int ballsOfSize[5] = {0, 0, 0, 0, 0};
  for (const Ball& ball : world.balls) ++ballsOfSize[ball.radius];
  const long equipartitionFrom = ticks / 5;  // 20 000 of 100 000
  Vector3 centreBefore = centreOfMass(world.balls);
  Vector3 centreJump, centreSum;
  double pairShift = 0;

  ExchangeLog exchanges;
  exchanges.reserveFor(n);
  world.exchanges = &exchanges;
  long exchangeCount = 0, mostExchanges = 0, separating = 0, sharedTicks = 0;
  std::vector<Ball> before = world.balls, tickStart = world.balls;
  std::vector<bool> struck(n), walled(n);
  for (long tick = 1; tick <= ticks; ++tick) {
    tickStart = world.balls;
    exchanges.count = 0;
    std::fill(struck.begin(), struck.end(), false);
    std::fill(walled.begin(), walled.end(), false);
    world.angleX += 0.01f;
    world.angleY += 0.03f;
    for (std::size_t i = 0; i < n; ++i) {
      Ball& ball = world.balls[i];
      ball.position += ball.velocity;

      // What the scan will see: the overlaps of ball i with the later
      // balls, as they stand; and, if it rests, where the resting rule
      // ends its scan.
      double scanOverlap = 0;
      for (std::size_t j = i + 1; j < n; ++j) {
        const Vector3 d = world.balls[j].position - ball.position;
        const double reach = ball.radius + world.balls[j].radius;
        if (d.squaredLength() < reach * reach) {
          scanOverlap = std::max(scanOverlap, reach - std::sqrt(d.squaredLength()));
        }
      }
      deepestOverlap = std::max(deepestOverlap, scanOverlap);
      std::size_t endsAt = n;
      if (ball.isResting()) {
        for (std::size_t j = i + 1; j < n && endsAt == n; ++j) {
          if (world.balls[j].isResting()) endsAt = j;
        }
      }
      before = world.balls;
      world.resolveCollisions(i, ball);
      bool changed = false;
      for (std::size_t j = 0; j < n; ++j) {
        if (!sameBall(before[j], world.balls[j])) {
          changed = true;
          struck[j] = true;
        }
      }
      if (!changed && endsAt < n) {
        // No exchange in the scan, so it ended just where the rule says.
        ++scanEnds;
        lastScanEnd = tick;
        for (std::size_t k = endsAt + 1; k < n; ++k) {
          const Vector3 d = world.balls[k].position - ball.position;
          const double reach = ball.radius + world.balls[k].radius;
          if (d.squaredLength() < reach * reach) {
            ++untested;
            if (firstUntested == 0) firstUntested = tick;
          }
        }
      } else if (changed && (before[i].isResting() || ball.isResting())) {
        ++unsure;  // an exchange and a resting ball: where it ended is not seen
      }
      if (changed && firstDetection == 0) {
        firstDetection = tick;
        overlapAtFirstDetection = scanOverlap;
        // The push-apart moves each ball of the pair by half the overlap,
        // so the pair's own centre of mass by that times (mB - mA) / M
        // along n: negative is back towards the first ball.
        const Exchange& e = exchanges.entries.front();
        const double ma = before[e.first].mass, mb = before[e.second].mass;
        pairShift = scanOverlap / 2 * (mb - ma) / (ma + mb);
      }

      const Ball unbounced = ball;
      world.bounceOffWalls(ball);
      for (int k = 0; k < 3; ++k) {
        const double v = axis(unbounced.velocity, k);
        if (axis(ball.velocity, k) != v) {
          ++walls;
          walled[i] = true;
          if (struck[i]) ++wallsOnStruck;
          // Heading inwards already (towards the centre): turned outwards.
          const double p = axis(unbounced.position, k);
          if ((p > 0 && v < 0) || (p < 0 && v > 0)) {
            ++turnedOutwards;
            if (firstOutwards == 0) firstOutwards = tick;
          }
        }
      }
    }

    long struckNow = 0;
    for (std::size_t i = 0; i < n; ++i) struckNow += struck[i] ? 1 : 0;
    if (struckNow > 0) ++ticksWithCollision;
    ballsStruck += struckNow;
    const auto made = static_cast<long>(exchanges.count);
    exchangeCount += made;
    mostExchanges = std::max(mostExchanges, made);
    for (std::size_t k = 0; k < exchanges.count; ++k) {
      const Exchange& e = exchanges.entries[k];
      separating += e.firstBefore - e.secondBefore <= 0 ? 1 : 0;
    }
    if (struckNow != 2 * made) ++sharedTicks;

    // Pairs whose straight paths over the tick came closer than their reach
    // with neither of them struck or at a wall, and apart again by its end:
    // a contact never seen.
    for (std::size_t i = 0; i < n; ++i) {
      if (struck[i] || walled[i]) continue;
      for (std::size_t j = i + 1; j < n; ++j) {
        if (struck[j] || walled[j]) continue;
        const Vector3 d0 = tickStart[j].position - tickStart[i].position;
        const Vector3 dv = tickStart[j].velocity - tickStart[i].velocity;
        const double vv = dot(dv, dv);
        if (vv == 0) continue;
        // Closest within the tick, apart at its start and at its end: the
        // two never overlapped where the scan looks, at whole ticks.
        const double s = -dot(d0, dv) / vv;
        if (s <= 0 || s >= 1) continue;
        const double reach = world.balls[i].radius + world.balls[j].radius;
        const Vector3 closest = plus(d0, dv * s);
        const Vector3 atEnd = world.balls[j].position - world.balls[i].position;
        if (closest.squaredLength() < reach * reach && d0.squaredLength() >= reach * reach &&
            atEnd.squaredLength() >= reach * reach) {
          ++passedThrough;
          if (firstPassThrough == 0) {
            firstPassThrough = tick;
            firstPassPair[0] = i;
            firstPassPair[1] = j;
            firstPassDepth = reach - std::sqrt(closest.squaredLength());
          }
          deepestPass = std::max(deepestPass, reach - std::sqrt(closest.squaredLength()));
        }
      }
    }

    const MotionTotals totals = MotionTotals::of(world.balls);
    const double energy = totals.kineticEnergy;
    if (energy != energyBefore) {
      ++energyChanges;
      const double steps = std::fabs(energy - energyBefore) / step;
      if (steps == 1) {
        ++oneStep;
      } else if (steps == 2) {
        ++twoSteps;
      } else {
        ++moreSteps;
      }
    }
    energyBefore = energy;
    lowestDrift = std::min(lowestDrift, (energy - energyAtStart) / step);
    highestDrift = std::max(highestDrift, (energy - energyAtStart) / step);

    for (const Ball& ball : world.balls) {
      fastest[ball.radius] =
          std::max(fastest[ball.radius], std::sqrt(dot(ball.velocity, ball.velocity)));
      if (tick >= equipartitionFrom) energyBySize[ball.radius] += ball.kineticEnergy();
      const long block = (tick - equipartitionFrom) / ((ticks - equipartitionFrom) / kBlocks);
      if (tick >= equipartitionFrom && block < kBlocks)
        blockEnergy[block * 5 + ball.radius] += ball.kineticEnergy();
    }
    const Vector3 centre = centreOfMass(world.balls);
    if (tick >= equipartitionFrom) centreSum += centre;
    if (tick == firstDetection) {
      const MotionTotals start = MotionTotals::of(tickStart);
      centreJump = centre - plus(centreBefore, start.momentum * (1 / totalMass));
    }
    centreBefore = centre;
    reference.advance();
  }
  if (hashWorld(world) != hashWorld(reference)) {
    std::fputs("guide_figures: its ticks differ from World::advance's\n", stderr);
    return 1;
  }

  // The ticks after which reversal comes back exactly, as runs: "1 to 33".
  std::string exact, inexact;
  for (int t = 1, from = 1; t <= 201; ++t) {
    if (t == 201 || comesBack(t) != comesBack(from)) {
      std::string& runs = comesBack(from) ? exact : inexact;
      runs += (runs.empty() ? "" : ", ") + std::to_string(from) + " to " + std::to_string(t - 1);
      from = t;
    }
  }

  const MotionTotals end = MotionTotals::of(world.balls);
  World start;
  start.populate();
  const Vector3 centreAtStart = centreOfMass(start.balls);
  const double samples = static_cast<double>(ticks - equipartitionFrom + 1);
  say("ticks", count(ticks));
  say(kBoth, "first contact, in ticks", fixed(firstContact, 3));
  say(kBoth, "found at tick", std::to_string(firstDetection));
  say(kBoth, "overlap when found", fixed(overlapAtFirstDetection, 4));
  say("deepest overlap found", fixed(deepestOverlap, 3));
  say(kBoth, "fastest small ball, units a tick", fixed(fastest[1], 4));
  say("fastest medium ball, units a tick", fixed(fastest[2], 4));
  say("fastest large ball, units a tick", fixed(fastest[4], 4));
  say("pairs that passed through unseen", count(passedThrough));
  say("first pass-through at tick", count(firstPassThrough));
  say("its balls", std::to_string(firstPassPair[0]) + " and " + std::to_string(firstPassPair[1]));
  say("how deep it went", fixed(firstPassDepth, 3));
  say("deepest pass-through", fixed(deepestPass, 3));
  say("reversed after N ticks, comes back exactly for N", exact);
  say("and not for N", inexact);
  say(kBoth, "ball 0 misses its start after 40 ticks and 40 back by", fixed(missedBy(40), 2));
  say("equipartition from tick", count(equipartitionFrom));
  say(kBoth, "mean kinetic energy of a large ball",
      fixed(energyBySize[4] / samples / ballsOfSize[4], 2));
  say(kBoth, "mean kinetic energy of a medium ball",
      fixed(energyBySize[2] / samples / ballsOfSize[2], 2));
  say(kBoth, "mean kinetic energy of a small ball",
      fixed(energyBySize[1] / samples / ballsOfSize[1], 2));
  say(kBoth, "even share", fixed(energyAtStart / static_cast<double>(n), 2));
  const long blockTicks = (ticks - equipartitionFrom) / kBlocks;
  // The standard error of a mean, from the spread of its blocks' means.
  const auto error = [&](int radius) {
    double sum = 0, squares = 0;
    for (int b = 0; b < kBlocks; ++b) {
      const double mean = blockEnergy[b * 5 + radius] / blockTicks / ballsOfSize[radius];
      sum += mean;
      squares += mean * mean;
    }
    const double mean = sum / kBlocks;
    return std::sqrt((squares / kBlocks - mean * mean) * kBlocks / (kBlocks - 1) / kBlocks);
  };
  say(kBoth, "blocks of ticks for the errors",
      std::to_string(kBlocks) + " blocks of " + count(blockTicks));
  say(kBoth, "standard error of the large ball's mean", "±" + fixed(error(4), 2));
  say(kBoth, "standard error of a medium ball's mean", "±" + fixed(error(2), 2));
  say(kBoth, "standard error of a small ball's mean", "±" + fixed(error(1), 2));
  say(kBoth, "the large ball's mean from the even share, in standard errors",
      fixed((energyBySize[4] / samples / ballsOfSize[4] - energyAtStart / static_cast<double>(n)) /
                error(4),
            1));
  say("total mass", fixed(totalMass, 0));
  say("centre of mass at the start", "(" + fixed(centreAtStart.x, 2) + ", " +
                                         fixed(centreAtStart.y, 2) + ", " +
                                         fixed(centreAtStart.z, 2) + ")");
  say("its velocity at the start, each axis", fixed(64 / totalMass, 4));
  say("the pair's centre of mass moved along n by the push-apart", fixed(pairShift, 4));
  say("off its straight line at the end of that tick",
      fixed(std::sqrt(dot(centreJump, centreJump)), 4));
  const Vector3 centreMean = centreSum * (1 / samples);
  say("its mean from there on", "(" + fixed(centreMean.x, 2) + ", " + fixed(centreMean.y, 2) +
                                    ", " + fixed(centreMean.z, 2) + ")");
  say("centre of mass at the end", "(" + fixed(centreBefore.x, 2) + ", " +
                                       fixed(centreBefore.y, 2) + ", " + fixed(centreBefore.z, 2) +
                                       ")");
  say("ticks with a collision", count(ticksWithCollision));
  say("share of ticks with a collision", fixed(100.0 * ticksWithCollision / ticks, 1) + " %");
  say("one tick in", fixed(static_cast<double>(ticks) / ticksWithCollision, 1));
  say("balls struck", count(ballsStruck));
  say("exchanges", count(exchangeCount));
  say("most exchanges in one tick", std::to_string(mostExchanges));
  say("exchanges of pairs already separating", count(separating));
  say("ticks where a ball took part in two exchanges", count(sharedTicks));
  say("velocity components a wall negated", count(walls));
  say("of them on balls struck in the same tick", count(wallsOnStruck));
  say("a tick", fixed(static_cast<double>(walls) / ticks, 2));
  say("walls turning a ball outwards", count(turnedOutwards));
  say("first at tick", count(firstOutwards));
  say("scans ended by two resting balls", count(scanEnds));
  say("last at tick", count(lastScanEnd));
  say("overlaps left untested", count(untested));
  say("first untested at tick", count(firstUntested));
  say("scans with an exchange and a resting ball", count(unsure));
  say("ticks on which the energy changed", count(energyChanges));
  say("by one step", count(oneStep));
  say("by two steps", count(twoSteps));
  say("by more", count(moreSteps));
  say("energy at the end", shortest(end.kineticEnergy));
  // In steps of a double near the start, as the guide words them.
  const auto steps = [](double value) {
    return fixed(std::fabs(value), 0) + (value < 0 ? " steps below" : " steps above");
  };
  say("steps from the start at the end", steps((end.kineticEnergy - energyAtStart) / step));
  say("lowest and highest on the way",
      "from " + steps(lowestDrift) + " to " + fixed(highestDrift, 0) + " above");
  say("view angle x at the end", fixed(world.angleX, 2));
  say("view angle y at the end", fixed(world.angleY, 2));
  // The float additions of the view's turn, on and on, until one of them
  // no longer changes the angle: then the view stops turning by itself.
  const auto stopsAfter = [](float angle, float step) {
    long added = 0;
    while (angle + step != angle) {
      angle += step;
      ++added;
    }
    return added;
  };
  const long stopX = stopsAfter(World{}.angleX, 0.01f), stopY = stopsAfter(World{}.angleY, 0.03f);
  say("angle y stops turning after ticks", count(stopY));
  say("days at 25 ticks a second", fixed(stopY / 25.0 / 86400, 1));
  say("angle x stops turning after ticks", count(stopX));
  say("days at 25 ticks a second, for x", fixed(stopX / 25.0 / 86400, 1));
  say("momentum at the end", "(" + fixed(end.momentum.x, 2) + ", " + fixed(end.momentum.y, 2) +
                                 ", " + fixed(end.momentum.z, 2) + ")");

  // Walls that keep half the speed across them: until the first wall hit
  // (ball 16's, at tick 68) the run is the specified scene's.
  const MotionTotals halfWalls = totalsAfter("walls=0.5", 68);
  say(kBoth, "with walls=0.5, energy at tick 68", shortest(halfWalls.kineticEnergy));
  say(kBoth, "with walls=0.5, momentum's y at tick 68", shortest(halfWalls.momentum.y));
  for (const long t : {1000L, 10000L}) {
    const std::string what = "with walls=0.5, energy at tick " + std::to_string(t);
    say(kBoth, what.c_str(), fixed(totalsAfter("walls=0.5", t).kineticEnergy, 2));
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
