/*
 * Checks the text of CSV ball rows and the room they need, calling the row writer directly on
 * short lists. The helper gives it kLongestBallRow bytes for each row asked for and returns what
 * was written; the tests compare that text whole or measure it line by line. The second test
 * guards the bound that the helper's buffer itself relies on.
 */
#include "sim/ball_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string rows(std::uint64_t tick, const std::vector<Ball>& balls, std::size_t from,
                 std::size_t to) {
  std::vector<char> room((to - from) * kLongestBallRow);
  const char* end = writeBallRows(room.data(), tick, balls, from, to);
  return std::string(room.data(), std::size_t(end - room.data()));
}

TEST(BallRows, AreTheCsvRowsOfTheTickInListOrder) {
  // Red is the colour's low byte: 0x563412 is written as #123456.
  const std::vector<Ball> balls{Ball(0x563412, {1, -2, 0.5}, 4, {0.25, 0, -3}),
                                Ball(0x0000FF, {0, 0, 0}, 1, {-0.0, 0, 0})};
  EXPECT_EQ(rows(17, balls, 0, 2),
            "17,0,4,#123456,1,-2,0.5,0.25,0,-3\n"
            "17,1,1,#ff0000,0,0,0,-0,0,0\n");
  // The index is the ball's place in the whole list, so a range starting at 1 still writes 1.
  EXPECT_EQ(rows(17, balls, 1, 2), "17,1,1,#ff0000,0,0,0,-0,0,0\n");
  EXPECT_EQ(rows(17, balls, 1, 1), "");
  EXPECT_EQ(std::string(kBallHeader, kBallHeaderLength),
            "tick,index,radius,color,x,y,z,vx,vy,vz\n");
}

// The longest a row can be: the largest tick, and six numbers of the most
// characters a shortest double takes (24), fit in kLongestBallRow.
TEST(BallRows, FitTheirRoomAtTheLongest) {
  const double longest = -std::numeric_limits<double>::denorm_min() * 3 - 2.2250738585072014e-308;
  std::vector<Ball> balls;
  for (int i = 0; i < 100; ++i) {
    balls.push_back(Ball(0xABCDEF, {longest, -1.2345678901234567e-300, -0.00012345678901234567}, 5,
                         {-1.2345678901234567e+300, longest, -9.8765432109876543e-100}));
  }
  const std::string text = rows(std::numeric_limits<std::uint64_t>::max(), balls, 0, balls.size());
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end + 1 - start, kLongestBallRow);
    // Without this floor, short rows would pass the check above and prove nothing about the limit.
    EXPECT_GT(end + 1 - start, 150u);
  }
}

}  // namespace
