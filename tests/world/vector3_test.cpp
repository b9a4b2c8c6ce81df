#include "world/vector3.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

static_assert(std::is_trivially_copyable_v<Vector3>, "Vector3 is a plain value");

TEST(Vector3, StartsAtZero) {
  const Vector3 v;
  EXPECT_EQ(v.x, 0.0);
  EXPECT_EQ(v.y, 0.0);
  EXPECT_EQ(v.z, 0.0);
}

TEST(Vector3, InPlaceArithmeticWorksPerComponent) {
  Vector3 v{1, 2, 3};
  v += Vector3{0.5, -4, 10};
  EXPECT_EQ(v.x, 1.5);
  EXPECT_EQ(v.y, -2.0);
  EXPECT_EQ(v.z, 13.0);
  v -= Vector3{1.5, 1, -1};
  EXPECT_EQ(v.x, 0.0);
  EXPECT_EQ(v.y, -3.0);
  EXPECT_EQ(v.z, 14.0);
}

TEST(Vector3, DivisionIsTrueDivisionNotReciprocalMultiply) {
  // 5 * (1/3) rounds twice and lands one ulp away from 5 / 3.
  const double divisor = 3.0;
  const double value = 5.0;
  ASSERT_NE(value / divisor, value * (1.0 / divisor));
  Vector3 v{value, value, value};
  v /= divisor;
  EXPECT_EQ(v.x, value / divisor);
  EXPECT_EQ(v.y, value / divisor);
  EXPECT_EQ(v.z, value / divisor);
}

// Sums of 1 and two terms of 1.125 * 2^-53 each: added to 1 one at a time,
// each term rounds up by a whole ulp (2^-52); added to each other first, they
// make only one ulp together. So the result tells which order was used.
constexpr double kTiny = 0x1.8p-27;           // squares to 0x1.2p-53
constexpr double kTinySquared = 0x1.2p-53;    // exact
constexpr double kOneUlpUp = 1.0 + 0x1p-52;   // the two terms added first
constexpr double kTwoUlpsUp = 1.0 + 0x1p-51;  // the two terms added one by one

TEST(Vector3, SquaredLengthSumsXFirst) {
  ASSERT_EQ(kTiny * kTiny, kTinySquared);
  EXPECT_EQ((Vector3{1.0, kTiny, kTiny}.squaredLength()), kTwoUlpsUp);
  EXPECT_EQ((Vector3{kTiny, kTiny, 1.0}.squaredLength()), kOneUlpUp);
}

TEST(Vector3, DotSumsZFirst) {
  const Vector3 ones{1, 1, 1};
  EXPECT_EQ(dot(Vector3{1.0, kTinySquared, kTinySquared}, ones), kOneUlpUp);
  EXPECT_EQ(dot(Vector3{kTinySquared, kTinySquared, 1.0}, ones), kTwoUlpsUp);
}

TEST(Vector3, DifferenceAndScaleMakeNewVectors) {
  const Vector3 a{5, 7, 9};
  const Vector3 b{1, 2, 3};
  const Vector3 d = a - b;
  EXPECT_EQ(d.x, 4.0);
  EXPECT_EQ(d.y, 5.0);
  EXPECT_EQ(d.z, 6.0);
  EXPECT_EQ(a.x, 5.0);  // operands untouched
  const Vector3 s = b * 0.5;
  EXPECT_EQ(s.x, 0.5);
  EXPECT_EQ(s.y, 1.0);
  EXPECT_EQ(s.z, 1.5);
}

}  // namespace
