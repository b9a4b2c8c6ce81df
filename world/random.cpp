#include "world/random.h"

std::uint32_t randomState = 1;

int nextRandom() {
  // Unsigned arithmetic wraps, which is the modulo 2^32 the generator needs.
  randomState = randomState * 214013u + 2531011u;
  return static_cast<int>((randomState >> 16) & 0x7FFFu);
}
