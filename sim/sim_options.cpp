/*
 * Turns the command line into a SimOptions and builds the usage and help texts. parseSimOptions
 * walks the arguments from left to right, gives numbers to parseCount and scenes to parseScene,
 * and stops at the first problem with a message in error, which main prints next to kSimUsage. The
 * arguments that parseCount and parseSimOptions reject are echoed through quoted. simHelp puts one
 * entry per scene key, laid out by keyLines, in the middle of its fixed text. Settings that depend
 * on several options are settled only after the last argument is read.
 */
#include "sim/sim_options.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "world/scene_key.h"
#include "world/scene_text.h"

// The synopsis, once: alone, and as the first line of the help.
#define BALLS_SIM_USAGE                                                        \
  "usage: balls-sim [--scene SCENE] [--ticks N] [--every K] [--reverse-at R] " \
  "[--hash | --collisions] [--help] [--version]"

// The text is a macro because simHelp joins it to its other string literals at compile time, which
// an array could not do.
const char kSimUsage[] = BALLS_SIM_USAGE;

namespace {

// A key's lines under --scene: "name=range", then its help in a column of
// its own, with a vector's range and the default in brackets, wrapped
// before the 80th column.
std::string keyLines(const SceneKey& key) {
  // Columns count from 0, so kColumn is also the number of characters that stand before the help
  // text on a line.
  constexpr std::size_t kColumn = 38, kWidth = 79;
  std::string text = "                   " + std::string(key.name) + "=" + key.rangeText();
  // A name and range of 30 characters get 8 spaces; one that already reaches column 38 gets 2, so
  // that the help never touches it.
  text += std::string(text.size() < kColumn ? kColumn - text.size() : 2, ' ');
  std::string words = key.help;
  if (key.kind == SceneKey::Kind::vector) words += ", each " + key.spanText();
  words += " (" + key.defaultText() + ")";
  std::size_t column = text.size();
  std::size_t start = 0;
  while (start < words.size()) {
    std::size_t end = words.find(' ', start);
    if (end == std::string::npos) end = words.size();
    const std::size_t length = end - start;
    // The 1 is the space before the word: from column 70 a word of 8 letters still fits (79), one
    // of 9 wraps. A word at the start of the help column is never wrapped, so one too long for the
    // column runs over instead of leaving a blank line.
    if (column + 1 + length > kWidth && column > kColumn) {
      text += "\n" + std::string(kColumn, ' ');
      column = kColumn;
    } else if (start > 0) {
      text += ' ';
      ++column;
    }
    text.append(words, start, length);
    column += length;
    // After the last word, end is the size of words, so start passes it and the loop ends.
    start = end + 1;
  }
  return text + "\n";
}

}  // namespace

std::string simHelp() {
  std::string help = BALLS_SIM_USAGE
      "\n"
      "\n"
      "Runs the ball world from its starting scene, with no display, and prints it.\n"
      "\n"
      "  --scene SCENE  start from another scene (default: the demo's own), written\n"
      "                 as key=value pairs joined by '&', in any order:\n";
  for (std::size_t i = 0; i < kSceneKeyCount; ++i) help += keyLines(kSceneKeys[i]);
  help +=
      "                 for example --scene 'sheet=6&restitution=0.5'\n"
      "  --ticks N      ticks to run (default 1000)\n"
      "  --every K      print every K ticks, K >= 1 (default N; with --collisions, 1)\n"
      "  --reverse-at R negate every ball's velocity at tick R, after its move (at 0,\n"
      "                 before the first), and run on to N; tick R's rows show the\n"
      "                 velocities negated, and an R beyond N changes nothing\n"
      "  --hash         print only the 64-bit FNV-1a hash of the state after N ticks,\n"
      "                 as 16 hex digits\n"
      "  --collisions   print the exchanges between balls instead of the balls\n"
      "  --help         print this help\n"
      "  --version      print the version\n"
      "\n"
      "Without --hash or --collisions the output is CSV with the header\n"
      "  tick,index,radius,color,x,y,z,vx,vy,vz\n"
      "and one row per ball for tick 0, for every multiple of K, and for tick N.\n"
      "With --collisions it is CSV with the header\n"
      "  tick,a,b,nx,ny,nz,va,vb,va_after,vb_after\n"
      "and one row per exchange in the ticks printed: the two balls' indices, the\n"
      "unit line of centres from a to b, and the velocities of a and b along it\n"
      "before and after.\n"
      "\n"
      "When stderr is a terminal, a long run shows its progress there.\n";
  return help;
}

#undef BALLS_SIM_USAGE

namespace {

// The argument as it may safely be echoed on one line of a terminal: bytes
// outside printable ASCII are shown as \xHH, and a long one is cut short
// with a mark, so that a huge argument cannot flood the terminal.
std::string quoted(const char* argument) {
  static const char kHex[] = "0123456789abcdef";
  const std::size_t length = std::strlen(argument);
  const std::size_t shown = length > kLongestEcho ? kLongestEcho : length;
  std::string text = "'";
  // The limit counts bytes of the argument, not characters of the result: 64 escaped bytes become
  // 256 characters.
  for (const char* p = argument; p != argument + shown; ++p) {
    // Where char is signed, a byte such as 0xe9 would be negative and index before kHex, hence the
    // cast.
    const auto byte = static_cast<unsigned char>(*p);
    if (byte >= 0x20 && byte < 0x7f) {
      text += static_cast<char>(byte);
    } else {
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xf];
    }
  }
  text += "'";
  if (shown < length)
    text += "... (cut to " + std::to_string(shown) + " of " + std::to_string(length) + " bytes)";
  return text;
}

// Reads a whole, non-negative decimal number: digits only, nothing around them.
bool parseCount(const char* option, const char* text, std::uint64_t& value, std::string& error) {
  const char* end = text + std::strlen(text);
  // Only a minus before a digit gets this message; "-" or "-x" is reported below as no number at
  // all.
  if (*text == '-' && text[1] >= '0' && text[1] <= '9') {
    error = std::string(option) + " must not be negative: " + quoted(text);
    return false;
  }
  // The empty text needs its own test, since strspn's 0 would equal its length. Without the digit
  // check "12x" would be read as 12 up to the x.
  const bool digitsOnly = text != end && std::strspn(text, "0123456789") == std::size_t(end - text);
  if (!digitsOnly) {
    error = std::string(option) + " needs a whole number, not " + quoted(text);
    return false;
  }
  // With only digits left, the one possible failure is overflow, from 18446744073709551616 on;
  // value then keeps what it had.
  const auto [stop, status] = std::from_chars(text, end, value);
  if (status == std::errc::result_out_of_range || stop != end) {
    error = std::string(option) + " is out of range (at most " +
            std::to_string(std::numeric_limits<std::uint64_t>::max()) + "): " + quoted(text);
    return false;
  }
  return true;
}

}  // namespace

bool parseSimOptions(int argc, const char* const* argv, SimOptions& options, std::string& error) {
  // The default for every depends on --ticks and --collisions, which may come later, so it waits
  // until the loop is done. With --ticks 0 it can be 0, but main then runs no tick and never
  // divides by it.
  bool everyGiven = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // Help and version return at once: later arguments are not read, but a bad one before them has
    // already failed.
    if (std::strcmp(argument, "--help") == 0) {
      options.help = true;
      return true;
    }
    if (std::strcmp(argument, "--version") == 0) {
      options.version = true;
      return true;
    }
    if (std::strcmp(argument, "--hash") == 0) {
      options.hash = true;
      continue;
    }
    if (std::strcmp(argument, "--collisions") == 0) {
      options.collisions = true;
      continue;
    }
    const bool isTicks = std::strcmp(argument, "--ticks") == 0;
    const bool isEvery = std::strcmp(argument, "--every") == 0;
    const bool isScene = std::strcmp(argument, "--scene") == 0;
    const bool isReverse = std::strcmp(argument, "--reverse-at") == 0;
    // Tested before the missing value, so that an unknown last argument is called unknown.
    if (!isTicks && !isEvery && !isScene && !isReverse) {
      error = "unknown argument " + quoted(argument);
      return false;
    }
    if (i + 1 == argc) {
      error = std::string(argument) + " needs a value";
      return false;
    }
    // Whatever follows is taken as the value, even another option: "--ticks --hash" fails with
    // --hash as the bad number.
    const char* value = argv[++i];
    if (isScene) {
      std::string why;
      if (!parseScene(value, options.scene, why)) {
        error = "--scene: " + why;
        return false;
      }
    } else if (isTicks) {
      if (!parseCount(argument, value, options.ticks, error)) return false;
    } else if (isReverse) {
      if (!parseCount(argument, value, options.reverseAt, error)) return false;
      // A flag of its own, because tick 0 is a valid reverseAt.
      options.reverse = true;
    } else {
      if (!parseCount(argument, value, options.every, error)) return false;
      // main takes the tick number modulo every, so 0 would divide by zero.
      if (options.every == 0) {
        error = "--every must be at least 1, not " + quoted(value);
        return false;
      }
      everyGiven = true;
    }
  }
  // Checked after the loop, so the order of the two does not matter.
  if (options.hash && options.collisions) {
    error = "--hash and --collisions print different things: choose one";
    return false;
  }
  // Every exchange, unless asked for fewer; the balls only at the end.
  if (!everyGiven) options.every = options.collisions ? 1 : options.ticks;
  return true;
}
