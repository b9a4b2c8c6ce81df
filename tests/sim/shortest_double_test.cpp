#include "sim/shortest_double.h"

#include "tests/support/doubles_of_every_kind.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string ours(double value) {
  char text[32];
  return std::string(text, writeShortestDouble(text, value));
}

std::string library(double value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

TEST(ShortestDouble, WritesWhatTheCsvShows) {
  EXPECT_EQ(ours(-45), "-45");
  EXPECT_EQ(ours(0.1), "0.1");
  EXPECT_EQ(ours(-0.0), "-0");
  EXPECT_EQ(ours(0.0001), "1e-04");
  EXPECT_EQ(ours(1e16), "1e+16");
  EXPECT_EQ(ours(123456789012345680.0), "123456789012345680");
  EXPECT_EQ(ours(5e-324), "5e-324");
  EXPECT_EQ(ours(std::numeric_limits<double>::max()), "1.7976931348623157e+308");
}

// Not in the CSV of a sound world, but written soundly all the same, as the
// library writes them, and within the 32 bytes.
TEST(ShortestDouble, WritesInfinitiesAndNaNs) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(ours(inf), "inf");
  EXPECT_EQ(ours(-inf), "-inf");
  EXPECT_EQ(ours(nan), "nan");
  EXPECT_EQ(ours(-nan), "-nan");
  EXPECT_EQ(ours(std::numeric_limits<double>::signaling_NaN()), "nan");
}

// The library's to_chars is the reference, for doubles of every kind.
TEST(ShortestDouble, MatchesTheLibrarysToChars) {
  const std::vector<double> values = doublesOfEveryKind();
  int mismatches = 0;
  for (double value : values) {
    for (double v : {value, -value}) {
      if (ours(v) != library(v) && ++mismatches <= 10) {
        ADD_FAILURE() << library(v) << " written as " << ours(v);
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << 2 * values.size();
}

}  // namespace
