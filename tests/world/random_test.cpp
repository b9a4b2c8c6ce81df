/*
 * Pins the generator's first six draws from state 1 and the range of its values, because the
 * pastel colours other tests expect come from this sequence.
 */
#include "world/random.h"

#include <gtest/gtest.h>

namespace {

TEST(NextRandom, GivesTheFixedSequenceFromTheStartState) {
  randomState = 1;
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724};
  for (int value : expected) EXPECT_EQ(nextRandom(), value);
}

TEST(NextRandom, StaysInFifteenBitsAndWrapsItsState) {
  randomState = 0xFFFFFFFFu;
  for (int i = 0; i < 10000; ++i) {
    const int value = nextRandom();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 32767);
  }
}

}  // namespace
