/*
 * Folds each ball's motion and then the view angles into one running 64-bit value that the helpers
 * update in place, so the order of calls shapes the result.
 */
#include "world/world_hash.h"

#include <cstring>

namespace {

constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325u;
constexpr std::uint64_t kPrime = 0x100000001b3u;

// Feeds the low `bytes` bytes of bits, least significant first, whatever the
// machine's own byte order.
void mix(std::uint64_t& hash, std::uint64_t bits, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    hash ^= (bits >> (8 * i)) & 0xffu;
    // Unsigned, so the product wraps modulo 2^64; multiplying before the xor would be FNV-1, with
    // other hashes.
    hash *= kPrime;
  }
}

void mixDouble(std::uint64_t& hash, double value) {
  std::uint64_t bits;
  // Copies the bits unchanged, so 0.0 and -0.0 hash differently.
  std::memcpy(&bits, &value, sizeof bits);
  mix(hash, bits, 8);
}

void mixFloat(std::uint64_t& hash, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  mix(hash, bits, 4);
}

}  // namespace

std::uint64_t hashWorld(const World& world) {
  std::uint64_t hash = kOffsetBasis;
  // Radius, mass and restitution are left out.
  for (const Ball& ball : world.balls) {
    mixDouble(hash, ball.position.x);
    mixDouble(hash, ball.position.y);
    mixDouble(hash, ball.position.z);
    mixDouble(hash, ball.velocity.x);
    mixDouble(hash, ball.velocity.y);
    mixDouble(hash, ball.velocity.z);
  }
  mixFloat(hash, world.angleX);
  mixFloat(hash, world.angleY);
  return hash;
}
