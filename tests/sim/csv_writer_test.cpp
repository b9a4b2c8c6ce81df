#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "sim/csv_writer.h"
#include "tests/support/csv_text.h"

namespace {

// A CsvWriter into a temporary file, read back as text.
class CsvOutput : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(file_, nullptr); }
  void TearDown() override {
    if (file_ != nullptr) std::fclose(file_);
  }

  std::string text() {
    std::rewind(file_);
    std::string all;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file_)) > 0;) all.append(chunk, n);
    return all;
  }

  std::FILE* file_ = std::tmpfile();
  CsvWriter writer_{file_};
};

TEST_F(CsvOutput, HeaderThenOneRowPerBallInListOrder) {
  World world;
  world.balls.push_back(Ball(0x563412, {1, -2, 0.5}, 4, {0.25, 0, -3}));
  world.balls.push_back(Ball(0x0000FF, {0, 0, 0}, 1, {}));
  writer_.writeHeader();
  writer_.writeBalls(17, world);
  ASSERT_TRUE(writer_.finish());
  EXPECT_EQ(text(),
            "tick,index,radius,color,x,y,z,vx,vy,vz\n"
            "17,0,4,#123456,1,-2,0.5,0.25,0,-3\n"
            "17,1,1,#ff0000,0,0,0,0,0,0\n");
}

// Each double is written in its shortest form and reads back to the same bits.
TEST_F(CsvOutput, DoublesRoundTripExactly) {
  const double values[] = {0.1,
                           -0.0,
                           1.0 / 3.0,
                           5e-324,
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::max(),
                           -46.000000000000007,
                           1e6,
                           123456789.125};
  World world;
  for (double v : values) world.balls.push_back(Ball(0xFFFFFF, {v, -v, v / 7}, 1, {v * 3, 2, v}));
  writer_.writeBalls(0, world);
  ASSERT_TRUE(writer_.finish());

  const std::vector<std::string> rows = split(text(), '\n');
  ASSERT_EQ(rows.size(), world.balls.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::vector<std::string> f = split(rows[i], ',');
    ASSERT_EQ(f.size(), 10u) << rows[i];
    const Ball& ball = world.balls[i];
    const double expected[] = {ball.position.x, ball.position.y, ball.position.z,
                               ball.velocity.x, ball.velocity.y, ball.velocity.z};
    for (int k = 0; k < 6; ++k) {
      EXPECT_TRUE(sameBits(readDouble(f[4 + k]), expected[k])) << f[4 + k];
    }
  }
  EXPECT_EQ(split(rows[0], ',')[4], "0.1");
  EXPECT_EQ(split(rows[1], ',')[4], "-0");
  EXPECT_EQ(split(rows[3], ',')[4], "5e-324");
}

// More rows than the buffer holds: nothing is lost or repeated at the seams.
TEST_F(CsvOutput, LongOutputSurvivesManyBufferDrains) {
  World world;
  for (int i = 0; i < 3000; ++i) {
    world.balls.push_back(Ball(0xFFFFFF, {i * 0.001, -i * 1e-7, 1.0 / (i + 1)}, 1, {}));
  }
  writer_.writeBalls(5, world);
  writer_.writeBalls(6, world);
  ASSERT_TRUE(writer_.finish());
  const std::string all = text();
  ASSERT_GT(all.size(), 4u * 65536);
  const std::vector<std::string> rows = split(all, '\n');
  ASSERT_EQ(rows.size(), 6000u);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string> f = split(rows[r], ',');
    ASSERT_EQ(f.size(), 10u) << "row " << r;
    EXPECT_EQ(f[0], r < 3000 ? "5" : "6");
    EXPECT_EQ(f[1], std::to_string(r % 3000));
  }
}

TEST(CsvWriter, ReportsAFailedWrite) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  World world;
  world.balls.push_back(Ball(0xFFFFFF, {}, 1, {}));
  CsvWriter writer(full);
  writer.writeHeader();
  writer.writeBalls(0, world);
  EXPECT_FALSE(writer.finish());
  std::fclose(full);
}

// Windows' C library marks a stream when a write fails and drops what it
// held, so the flush after it succeeds: the mark alone must count. A read
// from a stream opened only for writing fails and marks it the same way.
TEST(CsvWriter, ReportsAnErrorOnlyMarkedOnTheStream) {
  std::FILE* out = std::fopen("/dev/null", "w");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(std::fgetc(out), EOF);
  ASSERT_NE(std::ferror(out), 0);
  CsvWriter writer(out);
  writer.writeHeader();
  EXPECT_FALSE(writer.finish());
  std::fclose(out);
}

// Rows of more than the buffer's 64 KiB must be written out on the way, and
// the caller hears of a failure then, not only at the end.
TEST(CsvWriter, SaysAtOnceThatAWriteOfTheBufferFailed) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  World world;
  for (int i = 0; i < 5000; ++i) world.balls.push_back(Ball(0xFFFFFF, {}, 1, {}));
  CsvWriter writer(full);
  writer.writeHeader();
  EXPECT_FALSE(writer.writeBalls(0, world));
  EXPECT_FALSE(writer.finish());
  std::fclose(full);
}

}  // namespace
