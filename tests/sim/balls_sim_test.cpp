// The built balls-sim, run as its own process: its command line, its exit
// status and what it writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/sim_options.h"
#include "tests/support/csv_text.h"
#include "tests/support/golden_hash.h"
#include "tests/support/run_program.h"
#include "world/random.h"
#include "world/scene_key.h"
#include "world/scene_text.h"
#include "world/world.h"
#include "world/world_hash.h"

namespace {

const std::string kProgram = BALLS_SIM_PATH;

ProgramResult runSim(const std::vector<std::string>& args, const char* stdoutPath = nullptr) {
  return runProgram(kProgram, args, stdoutPath);
}

struct BadCase {
  const char* name;
  std::vector<std::string> args;
  const char* named;  // the part of the message that names what is wrong
};

// Tests are listed by the case's name rather than its bytes.
void PrintTo(const BadCase& c, std::ostream* out) {
  *out << c.name;
}

class BadArguments : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadArguments, ExitWithStatus2AndOneLineNamingThem) {
  const BadCase& c = GetParam();
  const ProgramResult result = runSim(c.args);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_LT(result.err.size(), 250u) << "an echoed argument is cut short";
  EXPECT_EQ(result.err.back(), '\n');
  EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(kSimUsage), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, BadArguments,
    ::testing::Values(
        BadCase{"UnknownOption", {"--fast"}, "unknown argument '--fast'"},
        BadCase{"Positional", {"100"}, "unknown argument '100'"},
        BadCase{"ValueJoinedByEquals", {"--ticks=5"}, "'--ticks=5'"},
        BadCase{"MissingTicks", {"--ticks"}, "--ticks needs a value"},
        BadCase{"MissingEvery", {"--hash", "--every"}, "--every needs a value"},
        BadCase{"Fraction", {"--ticks", "1.5"}, "'1.5'"},
        BadCase{"Exponent", {"--ticks", "1e3"}, "'1e3'"},
        BadCase{"Words", {"--every", "ten"}, "'ten'"}, BadCase{"Empty", {"--ticks", ""}, "''"},
        BadCase{"Signed", {"--ticks", "+5"}, "'+5'"}, BadCase{"Spaced", {"--ticks", " 5"}, "' 5'"},
        BadCase{"OptionAsValue", {"--ticks", "--hash"}, "'--hash'"},
        BadCase{"NegativeTicks", {"--ticks", "-1"}, "--ticks must not be negative: '-1'"},
        BadCase{"NegativeEvery", {"--every", "-20"}, "--every must not be negative: '-20'"},
        BadCase{"OutOfRange", {"--ticks", "18446744073709551616"}, "'18446744073709551616'"},
        BadCase{"EveryZero", {"--every", "0"}, "--every must be at least 1, not '0'"},
        BadCase{"BadAfterGood", {"--ticks", "5", "--hash", "--every", "x"}, "'x'"},
        BadCase{"MissingScene", {"--scene"}, "--scene needs a value"},
        BadCase{"SceneUnknownKey", {"--scene", "speed=2"}, "--scene: unknown key 'speed'"},
        BadCase{"SceneOutOfRange",
                {"--scene", "sheet=6&restitution=2", "--collisions"},
                "--scene: restitution must be a number from 0 to 1, not '2'"},
        BadCase{"SceneMalformed", {"--hash", "--scene", "velocity=1,1"}, "velocity must be three"},
        BadCase{"HashAndCollisions", {"--hash", "--collisions"}, "choose one"},
        BadCase{"MissingReverseAt", {"--ticks", "9", "--reverse-at"}, "--reverse-at needs a value"},
        BadCase{"ReverseAtNotACount", {"--reverse-at", "3.5"}, "--reverse-at needs a whole number"},
        BadCase{"ReverseAtNegative", {"--reverse-at", "-3"}, "--reverse-at must not be negative"},
        // Control bytes are shown escaped, so the message stays one line.
        BadCase{"Newline", {"--ticks", "1\n2"}, "'1\\x0a2'"},
        BadCase{"HighBytes",
                {"--t\xc3\xaf"
                 "cks"},
                "'--t\\xc3\\xafcks'"},
        BadCase{"Huge",
                {std::string(100000, '7')},
                "'7777777777777777777777777777777777777777777777777777777777777777'"
                "... (cut to 64 of 100000 bytes)"}),
    [](const auto& info) { return info.param.name; });

TEST(BallsSim, VersionIsOneLine) {
  const ProgramResult result = runSim({"--version", "--bogus"});
  EXPECT_EQ(result.status, 0);
  // "balls-sim MAJOR.MINOR.PATCH", one line.
  const std::string prefix = "balls-sim ";
  ASSERT_EQ(result.out.rfind(prefix, 0), 0u) << result.out;
  const std::string version = result.out.substr(prefix.size());
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
  EXPECT_EQ(version.find_first_not_of("0123456789."), version.size() - 1) << version;
  EXPECT_EQ(version.back(), '\n');
  EXPECT_EQ(result.err, "");
}

TEST(BallsSim, HelpGoesToStdoutWithStatus0) {
  for (const auto& args : {std::vector<std::string>{"--help"}, {"--ticks", "5", "--help"}}) {
    const ProgramResult result = runSim(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind(kSimUsage, 0), 0u);
    EXPECT_NE(result.out.find("--scene SCENE"), std::string::npos);
    EXPECT_NE(result.out.find("--collisions"), std::string::npos);
    EXPECT_NE(result.out.find("--reverse-at R"), std::string::npos);
    EXPECT_EQ(result.err, "");
  }
}

// Spaces and line breaks as one space: the help wraps a key's text.
std::string collapsed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n';
    if (!space || (!out.empty() && out.back() != ' ')) out += space ? ' ' : c;
  }
  return out;
}

// Every row of the table of scene keys reaches the help: its name and range,
// its help, and its default.
TEST(BallsSim, HelpListsEverySceneKeyAsTheTableHasIt) {
  const ProgramResult result = runSim({"--help"});
  const std::string help = collapsed(result.out);
  for (std::size_t i = 0; i < kSceneKeyCount; ++i) {
    const SceneKey& key = kSceneKeys[i];
    std::string words = key.help;
    if (key.kind == SceneKey::Kind::vector) words += ", each " + key.spanText();
    const std::string line = std::string(key.name) + "=" + key.rangeText() + " " + words + " (" +
                             key.defaultText() + ")";
    EXPECT_NE(help.find(line), std::string::npos) << "no '" << line << "' in:\n" << result.out;
  }
  for (const std::string& line : [&] {
         std::vector<std::string> lines;
         // After the synopsis, which is one line however long.
         std::size_t start = result.out.find('\n') + 1, end;
         while ((end = result.out.find('\n', start)) != std::string::npos) {
           lines.push_back(result.out.substr(start, end - start));
           start = end + 1;
         }
         return lines;
       }()) {
    EXPECT_LT(line.size(), 80u) << "too wide for a terminal: " << line;
  }
}

// Rows for tick 0, every multiple of K and tick N, each one matching the
// world run in this process to the last bit.
struct RowsCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::uint64_t> ticks;  // the ticks that get rows
};

// Tests are listed by the case's name rather than its bytes.
void PrintTo(const RowsCase& c, std::ostream* out) {
  *out << c.name;
}

class CsvRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(CsvRows, ComeForTheRightTicksWithTheExactState) {
  const RowsCase& c = GetParam();
  const ProgramResult result = runSim(c.args);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  randomState = 1;
  World world;
  world.populate();
  const std::vector<std::string> lines = split(result.out, '\n');
  ASSERT_EQ(lines.size(), 1 + world.balls.size() * c.ticks.size());
  EXPECT_EQ(lines[0], "tick,index,radius,color,x,y,z,vx,vy,vz");

  std::uint64_t at = 0;
  std::size_t line = 1;
  for (std::uint64_t tick : c.ticks) {
    for (; at < tick; ++at) world.advance();
    for (std::size_t i = 0; i < world.balls.size(); ++i, ++line) {
      const Ball& ball = world.balls[i];
      const std::vector<std::string> f = split(lines[line], ',');
      ASSERT_EQ(f.size(), 10u) << lines[line];
      EXPECT_EQ(f[0], std::to_string(tick));
      EXPECT_EQ(f[1], std::to_string(i));
      EXPECT_EQ(f[2], std::to_string(ball.radius));
      const double expected[] = {ball.position.x, ball.position.y, ball.position.z,
                                 ball.velocity.x, ball.velocity.y, ball.velocity.z};
      for (int k = 0; k < 6; ++k) {
        EXPECT_TRUE(sameBits(readDouble(f[4 + k]), expected[k])) << lines[line];
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, CsvRows,
    ::testing::Values(RowsCase{"Default", {}, {0, 1000}},
                      RowsCase{"EveryFourOfTen", {"--ticks", "10", "--every", "4"}, {0, 4, 8, 10}},
                      RowsCase{"EveryDividesTicks", {"--ticks", "6", "--every", "3"}, {0, 3, 6}},
                      RowsCase{"EveryTick", {"--ticks", "3", "--every", "1"}, {0, 1, 2, 3}},
                      RowsCase{"EveryBeyondTicks", {"--ticks", "10", "--every", "20"}, {0, 10}},
                      RowsCase{"ZeroTicks", {"--ticks", "0"}, {0}},
                      RowsCase{"ZeroTicksWithEvery", {"--ticks", "0", "--every", "5"}, {0}}),
    [](const auto& info) { return info.param.name; });

// Every ball's colour as #rrggbb in lower case, red from the colour's low
// byte. (The sheet's pastels have hex letters in them.)
TEST(BallsSim, ColoursAreLowerCaseRedGreenBlue) {
  const ProgramResult result = runSim({"--ticks", "0"});
  randomState = 1;
  World world;
  world.populate();
  const std::vector<std::string> lines = split(result.out, '\n');
  ASSERT_EQ(lines.size(), 1 + world.balls.size());
  for (std::size_t i = 0; i < world.balls.size(); ++i) {
    const std::uint32_t c = world.balls[i].color;
    char expected[8];
    std::snprintf(expected, sizeof expected, "#%02x%02x%02x", unsigned(c & 0xFF),
                  unsigned(c >> 8 & 0xFF), unsigned(c >> 16 & 0xFF));
    EXPECT_EQ(split(lines[1 + i], ',')[3], expected) << "ball " << i;
  }
}

TEST(BallsSim, HashIsTheStateAfterTheTicks) {
  randomState = 1;
  World world;
  world.populate();
  for (int tick = 0; tick < 1000; ++tick) world.advance();
  const ProgramResult result = runSim({"--hash"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, hex16(hashWorld(world)) + "\n");
  EXPECT_EQ(result.err, "");
}

// Long enough to show progress on a terminal; into a file it writes none.
TEST(BallsSim, HashAfter100000TicksIsTheGoldenValue) {
  const ProgramResult result = runSim({"--ticks", "100000", "--hash", "--every", "7"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, std::string(kGoldenHash) + "\n")
      << notTheGoldenHash(result.out.substr(0, 16));
  EXPECT_EQ(result.err, "");
}

TEST(BallsSim, SceneHashIsThatScenesStateAfterTheTicks) {
  const char* text = "sheet=6&restitution=0.5&velocity=2,-1,0.5";
  Scene scene;
  std::string error;
  ASSERT_TRUE(parseScene(text, scene, error)) << error;
  randomState = 1;
  World world;
  world.populate(scene);
  for (int tick = 0; tick < 500; ++tick) world.advance();
  const ProgramResult result = runSim({"--scene", text, "--ticks", "500", "--hash"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, hex16(hashWorld(world)) + "\n");
}

// One row per exchange, for every tick unless --every says otherwise, each
// number the exact double the tick used.
struct CollisionsCase {
  const char* name;
  std::vector<std::string> args;
  std::uint64_t ticks, every;
};

void PrintTo(const CollisionsCase& c, std::ostream* out) {
  *out << c.name;
}

class CollisionRows : public ::testing::TestWithParam<CollisionsCase> {};

TEST_P(CollisionRows, ListEveryExchangeOfTheTicksPrintedExactly) {
  const CollisionsCase& c = GetParam();
  const ProgramResult result = runSim(c.args);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> lines = split(result.out, '\n');
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "tick,a,b,nx,ny,nz,va,vb,va_after,vb_after");

  randomState = 1;
  World world;
  world.populate();
  ExchangeLog log;
  log.reserveFor(world.balls.size());
  world.exchanges = &log;
  std::size_t line = 1;
  for (std::uint64_t tick = 1; tick <= c.ticks; ++tick) {
    log.count = 0;
    world.advance();
    if (tick % c.every != 0 && tick != c.ticks) continue;
    for (std::size_t k = 0; k < log.count; ++k) {
      const Exchange& e = log.entries[k];
      ASSERT_LT(line, lines.size()) << "tick " << tick << " has more exchanges";
      const std::vector<std::string> f = split(lines[line++], ',');
      ASSERT_EQ(f.size(), 10u);
      EXPECT_EQ(f[0], std::to_string(tick));
      EXPECT_EQ(f[1], std::to_string(e.first));
      EXPECT_EQ(f[2], std::to_string(e.second));
      const double expected[] = {e.normal.x,     e.normal.y,   e.normal.z,   e.firstBefore,
                                 e.secondBefore, e.firstAfter, e.secondAfter};
      for (int k = 0; k < 7; ++k) EXPECT_TRUE(sameBits(readDouble(f[3 + k]), expected[k]));
    }
  }
  EXPECT_EQ(line, lines.size()) << "no rows beyond the exchanges";
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, CollisionRows,
    ::testing::Values(
        CollisionsCase{"EveryTick", {"--collisions", "--ticks", "400"}, 400, 1},
        CollisionsCase{"EveryFifth", {"--ticks", "400", "--every", "5", "--collisions"}, 400, 5}),
    [](const auto& info) { return info.param.name; });

// The first contact of the starting scene, as the guide works it through.
TEST(BallsSim, CollisionsAtTick34AreBall0WithBall1AndBall1WithBall10) {
  SCOPED_TRACE(
      "this test pins the first contact of the specified starting scene; if world/scene.h's "
      "defaults changed it on purpose, change this test and the guide (docs/physics.md) with it");
  const ProgramResult result = runSim({"--collisions", "--ticks", "34", "--every", "34"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = split(result.out, '\n');
  ASSERT_EQ(lines.size(), 3u) << result.out;
  EXPECT_EQ(lines[1].rfind("34,0,1,", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("34,1,10,", 0), 0u) << lines[2];
}

// A full disk is an error, not a silent success, and it ends the run at the
// first failed write: the longest run there is would otherwise go on for
// centuries.
TEST(BallsSim, FailedOutputIsReported) {
  for (const auto& args : {std::vector<std::string>{"--ticks", "50", "--every", "1"},
                           {"--ticks", "18446744073709551615", "--every", "1"},
                           {"--hash", "--ticks", "1"},
                           {"--help"},
                           {"--version"}}) {
    const ProgramResult result = runSim(args, "/dev/full");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "balls-sim: cannot write the output\n");
  }
}

// What a terminal shows after receiving text: its lines, without trailing
// blanks, and the column the cursor is left in. "\r" goes back to the start
// of the line, "\n" down to the next; every other byte is drawn in place.
struct Screen {
  std::vector<std::string> lines{""};
  std::size_t column = 0;
};

Screen show(const std::string& text) {
  Screen screen;
  for (char c : text) {
    std::string& line = screen.lines.back();
    if (c == '\r') {
      screen.column = 0;
    } else if (c == '\n') {
      screen.lines.emplace_back();
    } else {
      if (line.size() <= screen.column) line.resize(screen.column + 1, ' ');
      line[screen.column++] = c;
    }
  }
  for (std::string& line : screen.lines) line.erase(line.find_last_not_of(' ') + 1);
  return screen;
}

struct TerminalCase {
  const char* name;
  std::vector<std::string> args;
  const char* stdoutPath;          // nullptr: the result collects it
  const char* firstProgress;       // the start of the first progress line
  std::vector<std::string> shown;  // the terminal's lines at the end
};

// Tests are listed by the case's name rather than its bytes.
void PrintTo(const TerminalCase& c, std::ostream* out) {
  *out << c.name;
}

class StderrOnATerminal : public ::testing::TestWithParam<TerminalCase> {};

// Progress comes at the first look at the clock, a few thousand ticks in,
// so these short runs show it whatever the machine's speed.
TEST_P(StderrOnATerminal, ShowsProgressThenBlanksItAndLeavesStdoutAlone) {
  const TerminalCase& c = GetParam();
  const ProgramResult result = runProgram(kProgram, c.args, c.stdoutPath, true);
  const int status = c.stdoutPath == nullptr ? 0 : 1;
  EXPECT_EQ(result.status, status) << result.err;
  EXPECT_NE(result.err.find(std::string("\r") + c.firstProgress), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(" left"), std::string::npos) << result.err;
  const Screen screen = show(result.err);
  EXPECT_EQ(screen.lines, c.shown) << result.err;
  EXPECT_EQ(screen.column, 0u);

  if (c.stdoutPath == nullptr) {
    const ProgramResult plain = runSim(c.args);
    EXPECT_EQ(result.out, plain.out);
    EXPECT_EQ(plain.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StderrOnATerminal,
    ::testing::Values(TerminalCase{"Hash",
                                   {"--ticks", "20000", "--hash"},
                                   nullptr,
                                   "tick 4096 of 20000, 20.5% done, ",
                                   {""}},
                      TerminalCase{"Csv",
                                   {"--ticks", "20000", "--every", "5000"},
                                   nullptr,
                                   "tick 4096 of 20000, 20.5% done, ",
                                   {""}},
                      // The hash fails to be written at the end; the CSV half way through.
                      TerminalCase{"HashFails",
                                   {"--ticks", "20000", "--hash"},
                                   "/dev/full",
                                   "tick 4096 of 20000, 20.5% done, ",
                                   {"balls-sim: cannot write the output", ""}},
                      TerminalCase{"CsvFails",
                                   {"--ticks", "100000", "--every", "5000"},
                                   "/dev/full",
                                   "tick 4096 of 100000, 4.1% done, ",
                                   {"balls-sim: cannot write the output", ""}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
