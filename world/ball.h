#pragma once

#include <cmath>
#include <cstdint>

#include "world/square_root.h"
#include "world/vector3.h"

// One sphere, held by value in the world's list; its index there is its only
// identity.
struct Ball {
  // Packed 0x00BBGGRR: red in bits 0-7, green in 8-15, blue in 16-23.
  // A colour of 0 given to the constructor asks for a random pastel colour.
  Ball(std::uint32_t color, Vector3 position, std::int32_t radius, Vector3 velocity);

  // True when every velocity component is below 0.001 in magnitude.
  bool isResting() const {
    return std::fabs(velocity.x) < kRestingSpeed && std::fabs(velocity.y) < kRestingSpeed &&
           std::fabs(velocity.z) < kRestingSpeed;
  }

  // Half the mass times the squared speed: mass units times (world units a
  // tick) squared.
  double kineticEnergy() const { return 0.5 * mass * velocity.squaredLength(); }

  // The mass times the velocity: mass units times world units a tick. The
  // world's total momentum (MotionTotals) sums these in list order.
  Vector3 momentum() const { return velocity * mass; }

  // The length of the velocity: world units a tick, correctly rounded.
  double speed() const { return squareRoot(velocity.squaredLength()); }

  static constexpr double kRestingSpeed = 0.001;  // world units per tick, per axis

  std::uint32_t color;
  std::int32_t radius;  // world units
  double mass;          // radius cubed, in integer arithmetic
  Vector3 position;     // centre, world units
  Vector3 velocity;     // world units per tick
};
