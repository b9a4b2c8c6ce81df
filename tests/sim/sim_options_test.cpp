/*
 * Checks how a balls-sim command line becomes a SimOptions, by calling the parser in this process.
 * Each test starts from fresh options, so a setting the arguments leave out shows its default.
 * Accepted lines are compared field by field and must leave the error empty; rejected ones must
 * return false with the exact message.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "sim/sim_options.h"

namespace {

// Parses a command line given without the program name.
bool parse(std::vector<const char*> args, SimOptions& options, std::string& error) {
  // The parser expects the program's name first, as main receives it. args is a copy, so the
  // insertion leaves the test case's own list alone.
  args.insert(args.begin(), "balls-sim");
  return parseSimOptions(static_cast<int>(args.size()), args.data(), options, error);
}

// ticks and every are the values expected after parsing, with defaults filled in, not what was
// typed.
struct AcceptedCase {
  const char* name;
  std::vector<const char*> args;
  std::uint64_t ticks, every;
  bool hash, help, version = false;
};

// Tests are listed by the case's name rather than its bytes.
void PrintTo(const AcceptedCase& c, std::ostream* out) {
  *out << c.name;
}

class AcceptedOptions : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedOptions, GiveTheseSettings) {
  const AcceptedCase& c = GetParam();
  SimOptions options;
  std::string error;
  ASSERT_TRUE(parse(c.args, options, error)) << error;
  EXPECT_EQ(options.ticks, c.ticks);
  EXPECT_EQ(options.every, c.every);
  EXPECT_EQ(options.hash, c.hash);
  EXPECT_EQ(options.help, c.help);
  EXPECT_EQ(options.version, c.version);
  EXPECT_EQ(error, "");
}

// Without --every, every takes the final ticks whatever the order: --ticks 5 then --ticks 6 gives
// 6. --help and --version end the reading before that step, so every is still 0 there and the bad
// argument after them is not reported.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, AcceptedOptions,
    ::testing::Values(
        AcceptedCase{"Defaults", {}, 1000, 1000, false, false},
        AcceptedCase{"EveryDefaultsToTicks", {"--ticks", "7"}, 7, 7, false, false},
        AcceptedCase{"EveryBeforeTicks", {"--every", "3", "--ticks", "9"}, 9, 3, false, false},
        AcceptedCase{"EveryBeyondTicks", {"--ticks", "2", "--every", "5"}, 2, 5, false, false},
        AcceptedCase{"ZeroTicks", {"--ticks", "0"}, 0, 0, false, false},
        AcceptedCase{"LeadingZeros", {"--ticks", "007"}, 7, 7, false, false},
        AcceptedCase{"LargestCount",
                     {"--ticks", "18446744073709551615"},
                     18446744073709551615u,
                     18446744073709551615u,
                     false,
                     false},
        AcceptedCase{"LastValueWins", {"--ticks", "5", "--ticks", "6"}, 6, 6, false, false},
        AcceptedCase{"Hash", {"--hash", "--ticks", "4"}, 4, 4, true, false},
        AcceptedCase{"HelpStopsReading", {"--help", "--bogus"}, 1000, 0, false, true},
        AcceptedCase{"VersionStopsReading", {"--version", "--bogus"}, 1000, 0, false, false, true}),
    [](const auto& info) { return info.param.name; });

TEST(SceneOption, IsReadAndTheLastOneGiven) {
  SimOptions options;
  std::string error;
  ASSERT_TRUE(parse({"--scene", "sheet=1", "--scene", "grid=2&mass=equal"}, options, error))
      << error;
  // The expected value comes from a default Scene, not a literal, so it follows a change of that
  // default. It must differ from the 1 given first for the check to tell the two apart.
  EXPECT_EQ(options.scene.sheet, Scene{}.sheet) << "a later --scene starts from the default";
  EXPECT_EQ(options.scene.grid, 2);
  EXPECT_EQ(options.scene.mass, Scene::Mass::equal);
}

// The exchanges of every tick, unless --every asks for fewer.
TEST(CollisionsOption, PrintsEveryTickUnlessToldOtherwise) {
  // The last entry is the contrast: the same 50 ticks without --collisions give every = 50, not 1.
  for (const auto& [args, every] :
       {std::pair<std::vector<const char*>, std::uint64_t>{{"--collisions", "--ticks", "50"}, 1},
        {{"--collisions", "--ticks", "50", "--every", "10"}, 10},
        {{"--ticks", "50"}, 50}}) {
    SimOptions options;
    std::string error;
    ASSERT_TRUE(parse(args, options, error)) << error;
    EXPECT_EQ(options.every, every);
  }
}

// Off unless given; a tick beyond --ticks is taken, and changes nothing.
TEST(ReverseAtOption, IsOffUnlessGivenAndTakesAnyTick) {
  // Tick 0 is a valid place to reverse, so reverseAt = 0 cannot mean "off"; the separate flag
  // tells the first two entries apart.
  for (const auto& [args, reverse, at] :
       {std::tuple<std::vector<const char*>, bool, std::uint64_t>{{"--ticks", "50"}, false, 0},
        {{"--reverse-at", "0"}, true, 0},
        {{"--reverse-at", "33", "--ticks", "66", "--hash"}, true, 33},
        {{"--reverse-at", "5", "--reverse-at", "7"}, true, 7},
        {{"--ticks", "5", "--reverse-at", "900"}, true, 900}}) {
    SimOptions options;
    std::string error;
    ASSERT_TRUE(parse(args, options, error)) << error;
    EXPECT_EQ(options.reverse, reverse);
    EXPECT_EQ(options.reverseAt, at);
  }
}

TEST(RejectedOptions, MessageNamesTheArgumentOnOneLine) {
  SimOptions options;
  std::string error;
  // Leading digits are not enough: 12x is refused, not read as 12.
  EXPECT_FALSE(parse({"--ticks", "12x"}, options, error));
  EXPECT_EQ(error, "--ticks needs a whole number, not '12x'");
  // The escape byte must come back as the four characters \x1b, so that printing the message
  // cannot clear a terminal. error still holds the first message here, so the parser has to
  // replace it, not add to it.
  EXPECT_FALSE(parse({"--every", "\x1b[2J"}, options, error));
  EXPECT_EQ(error, "--every needs a whole number, not '\\x1b[2J'");
}

}  // namespace
