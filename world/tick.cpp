#include <limits>

#include "world/square_root.h"
#include "world/world.h"

namespace {

// Clamps one coordinate into -limit ... limit, the far wall tested first;
// true when it had to. A coordinate exactly on a limit is left alone.
bool clampAxis(double& coordinate, double limit) {
  bool clamped = false;
  if (coordinate > limit) {
    coordinate = limit;
    clamped = true;
  }
  if (coordinate < -limit) {
    coordinate = -limit;
    clamped = true;
  }
  return clamped;
}

// Whether a and b overlap: their centres closer than the sum of their radii.
// The squared distance is compared, so no square root is taken.
bool overlap(const Ball& a, const Ball& b) {
  const Vector3 d = b.position - a.position;                    // from a's centre to b's
  const auto reach = static_cast<double>(a.radius + b.radius);  // added as integers
  return d.squaredLength() < reach * reach;                     // just touching is apart
}

// The index of the first ball from `from` on that overlaps a, or the size of
// the list if none does. It only reads, so the scan keeps a in registers.
std::size_t nextOverlap(const std::vector<Ball>& balls, const Ball& a, std::size_t from) {
  while (from < balls.size() && !overlap(a, balls[from])) ++from;
  return from;
}

// Settles an overlapping pair of the world's balls, a before b: pushes
// them apart along their line of centres and exchanges their velocity parts
// along it, keeping the world's restitution of their relative speed there.
// Where the world asks, the exchange is recorded.
//
// Cold, and kept out of line: few pairs overlap (about one tick in 16
// has any), so the scan's common path runs straight through. It takes the
// world rather than what it reads of it, so that the scan keeps no more in
// its registers than before.
[[gnu::cold]] [[gnu::noinline]] void settle(const World& world, Ball& a, Ball& b) {
  const double restitution = world.restitution;
  const Vector3 d = b.position - a.position;  // from a's centre to b's
  const auto reach = static_cast<double>(a.radius + b.radius);
  const double squaredDistance = d.squaredLength();

  // Float precaution: coincident centres give no line of centres, and
  // centres closer than about 1.5e-154 give a squared distance that is zero
  // or subnormal, short of the bits a unit n needs (n would come out off
  // unit length and the exchange would not conserve energy). Such a pair is
  // skipped, as if its centres coincided.
  if (squaredDistance < std::numeric_limits<double>::min()) return;

  // The square root only for pairs that overlap.
  const double dist = squareRoot(squaredDistance);

  // Push each ball back by half the overlap along the unit line of centres.
  const double half = (reach - dist) * 0.5;
  Vector3 n = d;
  n /= dist;
  a.position -= n * half;
  b.position += n * half;

  // The exchange of the velocity parts along n; the parts across n stay.
  // Both speeds are read before either velocity changes. Momentum along n
  // is kept whatever the restitution e, and the relative speed along n
  // becomes e times what it was. With e = 1 (elastic), e * mass is the mass
  // and 1 + e is 2, exactly: the same bits as the elastic formula
  // ((ma - mb) va + 2 mb vb) / (ma + mb).
  const double va = dot(a.velocity, n);
  const double vb = dot(b.velocity, n);
  const double totalMass = a.mass + b.mass;
  const double vaAfter =
      ((a.mass - restitution * b.mass) * va + (1 + restitution) * b.mass * vb) / totalMass;
  const double vbAfter =
      ((b.mass - restitution * a.mass) * vb + (1 + restitution) * a.mass * va) / totalMass;
  a.velocity += n * (vaAfter - va);
  b.velocity += n * (vbAfter - vb);
  ExchangeLog* log = world.exchanges;
  if (log != nullptr && log->count < log->entries.size()) {
    const Ball* list = world.balls.data();
    log->entries[log->count++] = {
        std::size_t(&a - list), std::size_t(&b - list), n, va, vb, vaAfter, vbAfter};
  }
}

}  // namespace

void World::advance() {
  // Turn the view a little; float additions, so the angles drift from
  // 30 + 0.01 n and 70 + 0.03 n as they grow, and are never wrapped.
  angleX += 0.01f;
  angleY += 0.03f;

  // Each ball in turn, fully handled before the next one moves.
  for (std::size_t i = 0; i < balls.size(); ++i) {
    Ball& ball = balls[i];
    // Move: a velocity is in world units a tick.
    ball.position += ball.velocity;
    // Settle overlaps with the later balls, which have not moved yet.
    resolveCollisions(i, ball);
    // The walls last, since a collision may have pushed it out of the box.
    bounceOffWalls(ball);
  }
}

void World::resolveCollisions(std::size_t index, Ball& a) {
  for (std::size_t j = index + 1; j < balls.size(); ++j) {
    if (a.isResting()) {
      // Two resting balls end the scan, not just the pair: the balls that
      // start at rest never test one another until something sets them moving.
      if (balls[j].isResting()) return;
      if (!overlap(a, balls[j])) continue;
    } else {
      // A moving ball skips straight to the next later ball it overlaps:
      // only a collision can bring it to rest, so nothing else is asked.
      j = nextOverlap(balls, a, j);
      if (j == balls.size()) return;
    }
    settle(*this, a, balls[j]);
  }
}

void World::bounceOffWalls(Ball& ball) {
  const auto limit = static_cast<double>(kHalfBox - ball.radius);
  // Reverse whatever the sign: a ball pushed through a wall while already
  // heading inwards turns outwards again and is caught on the next tick.
  // The walls' share scales the reversed component: with 1, -v * 1 is -v
  // exactly, the demo's bits.
  if (clampAxis(ball.position.x, limit)) ball.velocity.x = -ball.velocity.x * walls;
  if (clampAxis(ball.position.y, limit)) ball.velocity.y = -ball.velocity.y * walls;
  if (clampAxis(ball.position.z, limit)) ball.velocity.z = -ball.velocity.z * walls;
}
