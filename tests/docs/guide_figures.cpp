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

#include "web/overlay_scales.h"
#include "world/centre_of_mass.h"
#include "world/exchange_log.h"
#include "world/motion_totals.h"
#include "world/scene_text.h"
#include "world/session.h"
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

// A number as the guide writes a scale: the fewest decimals that read back
// to it, and never an exponent: "10", "4", "12.5".
std::string plain(double value) {
  std::string text;
  for (int decimals = 0; decimals <= 17; ++decimals) {
    text = fixed(value, decimals);
    if (std::strtod(text.c_str(), nullptr) == value) break;
  }
  return text;
}

// Which documents quote a figure.
constexpr const char* kPhysics = "physics";
constexpr const char* kBoth = "physics teachers";
constexpr const char* kTeachers = "teachers";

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

double length(const Vector3& v) {
  return std::sqrt(dot(v, v));
}

// The page's readout of the totals, in its two parts: "energy 96" (the
// shortest text) and "momentum 64.00, 64.00, 64.00" (two decimals).
std::string energyReadout(const MotionTotals& totals) {
  return "energy " + shortest(totals.kineticEnergy);
}

std::string momentumReadout(const MotionTotals& totals) {
  return "momentum " + fixed(totals.momentum.x, 2) + ", " + fixed(totals.momentum.y, 2) + ", " +
         fixed(totals.momentum.z, 2);
}

// A session of the demo's scene, paused at `tick`, as the page opens an
// address: with what the page's study keeps.
void openAt(Session& session, const char* scene, std::uint64_t tick) {
  Scene chosen;
  std::string error;
  if (!parseScene(scene, chosen, error)) {
    std::fprintf(stderr, "guide_figures: %s\n", error.c_str());
    std::exit(1);
  }
  session.start(chosen);
  session.setPaused(true);
  session.runToward(tick, tick);
}

// The lesson's exercises on the lab's overlay and study: what the page
// shows, driven through the session as the page drives it.
void studyFigures() {
  // The walls' restitution on the page: the readouts at the first wall hit
  // and over a long run.
  for (const std::uint64_t t : {68, 1000, 10000}) {
    Session session({false, true, false, false});
    openAt(session, "walls=0.5", t);
    const std::string what =
        "with walls=0.5, the page's energy readout at tick " + std::to_string(t);
    say(kTeachers, what.c_str(), energyReadout(session.totals()));
    if (t == 68) {
      say(kTeachers, "with walls=0.5, the page's momentum readout at tick 68",
          momentumReadout(session.totals()));
    }
  }

  // A run reversed: Reverse at the tick shown, run on to where it should be
  // back, and what the page says there.
  for (const std::uint64_t at : {30, 33, 34, 40}) {
    Session session({true, false, false, false});
    openAt(session, "", at);
    session.reverse();
    long exchangesBack = 0;
    while (session.tickNumber() < session.backAt()) {
      session.tick();
      exchangesBack += static_cast<long>(session.exchanges().count);
    }
    const RoundTrip trip = session.roundTrip();
    const std::string what =
        "Reverse at tick " + std::to_string(at) + ", at tick " + std::to_string(session.backAt());
    say(at == 34 ? kBoth : kTeachers, what.c_str(),
        trip.exact ? "back at its start (tick 0), to the last bit"
                   : "missed by " + shortest(trip.missedBy) + " units, farthest at ball " +
                         std::to_string(trip.ball));
    if (at == 34) {
      say(kBoth, "exchanges on the way back from a reversal at tick 34",
          exchangesBack == 0 ? "no exchange on the way back"
                             : count(exchangesBack) + " exchanges on the way back");
      const World& world = session.world();
      say(kBoth, "ball 10 there", "the wall x = " + shortest(world.balls[10].position.x));
    }
  }

  // A step back: from tick 35, the state of tick 34 exactly.
  {
    Session session({true, true, true, false});
    openAt(session, "", 35);
    say("students teachers", "the energy readout at tick 35", energyReadout(session.totals()));
    session.stepBack();
    World run;
    run.populate();
    for (int t = 0; t < 34; ++t) run.advance();
    if (hashWorld(session.world()) != hashWorld(run)) {
      std::fputs("guide_figures: a step back from tick 35 is not tick 34\n", stderr);
      std::exit(1);
    }
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, hashWorld(session.world()));
    say(kTeachers, "after Step back from tick 35, the energy readout",
        energyReadout(session.totals()));
    say(kTeachers, "and the hash, balls-sim --ticks 34 --hash's", hash);
    // After a reversal at 34 and a step on, a step back stops at 34.
    session.reverse();
    session.step();
    const bool once = session.stepBack();
    const bool twice = session.stepBack();
    say(kTeachers, "after Reverse at 34 and Step, Step back",
        once && !twice ? "stops at tick " + std::to_string(session.tickNumber()) : "goes on");
  }

  // The twin one rounding apart.
  {
    Session session;
    openAt(session, "", 0);
    std::string error;
    if (!session.startTwin({0, 1}, error)) {
      std::fprintf(stderr, "guide_figures: %s\n", error.c_str());
      std::exit(1);
    }
    const Twin& twin = session.twin();
    say("students teachers", "the twin's scene", twin.sceneText());
    double firstDistance = 0;
    while (twin.firstApart() == Twin::kNever && session.tickNumber() < 100000) {
      session.tick();
      if (session.tickNumber() == twin.firstDifferent()) firstDistance = twin.distance();
    }
    const std::string differ = "in a bit at tick " + std::to_string(twin.firstDifferent());
    const std::string apart = std::to_string(twin.firstApart());
    const std::string ball = std::to_string(twin.firstApartBall());
    say(kBoth, "the twin's positions first differ", differ);
    say(kTeachers, "by then at most", shortest(firstDistance));
    // The Study's words for both (web/lab_study.js), in two, either side of
    // its semicolon (which the test's reading of these lines can't keep).
    say(kTeachers, "the Study's words on the twin", "The positions first differed " + differ);
    say(kTeachers, "and on the first ball apart",
        "ball " + ball + " first stood more than its radius from its twin at tick " + apart + ".");
    say(kPhysics, "a ball first a radius from its twin",
        "at tick " + apart + " (ball " + ball + ")");
    say(kBoth, "ticks for each power of ten between them",
        fixed(static_cast<double>(twin.firstApart() - twin.firstDifferent()) /
                  std::log10(twin.distance() / firstDistance),
              0));
  }

  // The centre of mass: where it is and how it moves, as the awk line of
  // the lesson sums it (in list order, as CentreOfMass does).
  {
    World world;
    world.populate();
    const CentreOfMass start = CentreOfMass::of(world.balls);
    say(kTeachers, "its velocity at tick 0, each axis", fixed(start.velocity.x, 4));
    say(kTeachers, "its arrow's length", fixed(kVelocityScale * length(start.velocity), 2));
    CentreOfMass before = start;
    for (int t = 1; t <= 68; ++t) {
      world.advance();
      const CentreOfMass now = CentreOfMass::of(world.balls);
      if (t == 33 || t == 34) {
        // As the lesson's awk line prints it.
        const std::string what = "the centre of mass at tick " + std::to_string(t);
        say(kTeachers, what.c_str(),
            fixed(now.position.x, 4) + " " + fixed(now.position.y, 4) + " " +
                fixed(now.position.z, 4));
      }
      if (t == 34) {
        // Where a straight line at tick 33's velocity would have taken it.
        const Vector3 off = now.position - plus(before.position, before.velocity);
        say(kTeachers, "off its straight line at the end of tick 34", fixed(length(off), 4));
      }
      before = now;
    }
    say(kTeachers, "its y velocity after the first wall hit", fixed(before.velocity.y, 4));
  }

  // A point as the guide writes one the page or balls-sim shows: each
  // coordinate in its shortest text, "(-35, -31, -33)".
  const auto point = [](const Vector3& p) {
    return "(" + shortest(p.x) + ", " + shortest(p.y) + ", " + shortest(p.z) + ")";
  };
  // The arrows: a velocity arrow ends where its ball would be kVelocityScale
  // ticks later, a momentum arrow where it would be mass x kMomentumScale
  // ticks later; so for ball 0 at tick 0, where it is at ticks 10 and 16.
  {
    World world;
    world.populate();
    const Ball& ball = world.balls[0];
    const double velocityTicks = kVelocityScale;
    const double momentumTicks = ball.mass * kMomentumScale;
    say("students", "the velocity arrows' scale",
        "arrow is " + plain(kVelocityScale) + " units long for each unit a tick");
    say("students", "the momentum arrows' scale",
        "arrow is 1 unit long for each " + plain(1 / kMomentumScale) + " of momentum");
    say(kTeachers, "ball 0's velocity arrow at tick 0, long",
        fixed(kVelocityScale * length(ball.velocity), 2));
    say(kTeachers, "ball 0's momentum arrow at tick 0, long",
        fixed(kMomentumScale * length(ball.momentum()), 2));
    say(kTeachers, "where ball 0's momentum arrow ends", fixed(momentumTicks, 0) + " ticks later");
    for (int t = 1; t <= 16; ++t) {
      world.advance();
      if (t == velocityTicks || t == momentumTicks) {
        const std::string what = "ball 0 at tick " + std::to_string(t);
        say(kTeachers, what.c_str(), point(world.balls[0].position));
      }
    }
  }
  // The exchanges' changes in momentum at tick 34, and the balls after it.
  {
    Session session({true, false, false, false});
    openAt(session, "", 34);
    const World& world = session.world();
    for (std::size_t k = 0; k < session.exchanges().count; ++k) {
      const Exchange& e = session.exchanges().entries[k];
      const double first = length(e.firstGain(world.balls[e.first].mass));
      const double second = length(e.secondGain(world.balls[e.second].mass));
      const std::string pair = std::to_string(e.first) + " and " + std::to_string(e.second);
      say(kTeachers, ("change in momentum, balls " + pair).c_str(), fixed(first, 2));
      say(kTeachers, ("and its arrow's length, balls " + pair).c_str(),
          fixed(kMomentumScale * first, 2));
      if (fixed(first, 2) != fixed(second, 2)) {
        std::fputs("guide_figures: an exchange's two changes differ\n", stderr);
        std::exit(1);
      }
    }
    for (const std::size_t i : {0, 1}) {
      const Ball& ball = world.balls[i];
      const std::string which = "ball " + std::to_string(i) + " after tick 34, ";
      say(kTeachers, (which + "speed").c_str(), fixed(length(ball.velocity), 2));
      say(kTeachers, (which + "momentum").c_str(), fixed(length(ball.momentum()), 1));
    }
  }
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
  studyFigures();
  return std::fflush(stdout) == 0 ? 0 : 1;
}
