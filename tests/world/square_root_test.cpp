#include "world/square_root.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

double fromBits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Squared distances whose root, taken on the x87 unit (64-bit significand)
// and then rounded to double, comes out one unit in the last place low: what
// MinGW-w64's C library gives. The world must get the correctly rounded one.
TEST(SquareRoot, IsCorrectlyRoundedWhereRoundingTwiceIsNot) {
  struct Case {
    std::uint64_t square, root, roundedTwice;
  };
  const Case cases[] = {
      {0x40463b6d782b7d3au, 0x401aac30924cf195u, 0x401aac30924cf194u},  // 44.464278241381592
      {0x404a67b0ef59d091u, 0x401d1176d7eb9a8fu, 0x401d1176d7eb9a8eu},  // 52.810087126593437
      {0x3ef637b842d62becu, 0x3f72daafae39956bu, 0x3f72daafae39956au},  // 2.1188407278976211e-05
      {0x41116092e4836b6au, 0x4080aca5f6c80eb9u, 0x4080aca5f6c80eb8u},  // 284708.72315757594
  };
  for (const Case& c : cases) {
    const double root = squareRoot(fromBits(c.square));
    EXPECT_EQ(root, fromBits(c.root)) << fromBits(c.square);
    EXPECT_NE(root, fromBits(c.roundedTwice));
  }
}

TEST(SquareRoot, IsExactForSquares) {
  for (double root : {0.0, 1.0, 2.0, 4.5, 1e-150, 3e150}) EXPECT_EQ(squareRoot(root * root), root);
}

}  // namespace
