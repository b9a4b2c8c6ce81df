#include "world/ball.h"

#include <cmath>

#include "world/random.h"

namespace {

// Three draws, red then green then blue, each channel in 150 ... 249.
// Separate statements fix the order of the draws.
std::uint32_t randomPastel() {
  const auto red = static_cast<std::uint32_t>(150 + nextRandom() % 100);
  const auto green = static_cast<std::uint32_t>(150 + nextRandom() % 100);
  const auto blue = static_cast<std::uint32_t>(150 + nextRandom() % 100);
  return red | green << 8 | blue << 16;
}

}  // namespace

Ball::Ball(std::uint32_t color, Vector3 position, std::int32_t radius, Vector3 velocity)
    : color(color != 0 ? color : randomPastel()),
      radius(radius),
      mass(static_cast<double>(radius * radius * radius)),
      position(position),
      velocity(velocity) {}
