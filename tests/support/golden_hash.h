#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The golden hash: the state of the starting scene after 100 000 ticks,
// hashed as balls-sim --hash does, which every build must give. It lives in
// tests/sim/golden_hash.txt alone; the build reads it from there
// (cmake/golden_hash.cmake) and hands it to the tests that include this.
// docs/determinism.md tells how it was found and what to do if it differs.
inline constexpr char kGoldenHash[] = BALLS_GOLDEN_HASH;
inline constexpr char kGoldenHashFile[] = BALLS_GOLDEN_HASH_FILE;

// A hash as balls-sim --hash prints it: 16 lower-case hex digits.
inline std::string hex16(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// What a test says when the state after 100 000 ticks hashes to another
// value: that value, and where the golden one is changed on purpose.
inline std::string notTheGoldenHash(const std::string& hash) {
  return "The state after 100000 ticks hashes to " + hash + ", not the golden " + kGoldenHash +
         ".\nIf the scene or the tick changed on purpose, put " + hash + " in " + kGoldenHashFile +
         ", the one place the golden hash lives, and say why in the commit; if not, see "
         "docs/determinism.md.";
}
