// The installed program of another architecture, started by the launcher in
// BALLS_LAUNCHER (in its Debian root, under qemu), must draw what amd64 draws
// at the same tick. Its first pictures are grabbed from the X server; the
// program is closed; then this process renders the starting scene tick by
// tick on this machine's Mesa, and each picture is matched with the tick it
// is nearest to. BALLS_FRAME_TOLERANCE is "PIXELS LEVELS OUTLIERS": how many
// pixels may differ from that tick's, and how many of them by more than
// LEVELS levels of a channel; "0 0 0" where the pictures must be the same.
// It prints what it measured.

// Before the X headers, whose macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/support/image.h"
#include "tests/support/starting_scene_frames.h"
#include "tests/support/wait_for.h"
#include "tests/support/x_display.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr int kPictures = 3;
constexpr int kReferenceTicks = 250;

// How a picture differs from one of the reference ticks.
struct Difference {
  long pixels = -1;   // -1: not compared yet
  int levels = 0;     // the most that a channel differs by
  long outliers = 0;  // the pixels that differ by more than the tolerance's levels
  int tick = -1;
};

Difference compare(const Image& a, const Image& b, int tick, int allowedLevels) {
  Difference d{0, 0, 0, tick};
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    int largest = 0;
    for (std::size_t c = 0; c < 3; ++c)
      largest = std::max(largest, std::abs(a.rgb[i + c] - b.rgb[i + c]));
    if (largest > 0) ++d.pixels;
    if (largest > allowedLevels) ++d.outliers;
    d.levels = std::max(d.levels, largest);
  }
  return d;
}

TEST(InstalledProgram, DrawsWhatThisMachineDrawsAtTheSameTick) {
  const char* launcher = std::getenv("BALLS_LAUNCHER");
  const char* program = std::getenv("BALLS_PROGRAM");
  const char* tolerance = std::getenv("BALLS_FRAME_TOLERANCE");
  ASSERT_TRUE(launcher && program && tolerance)
      << "BALLS_LAUNCHER, BALLS_PROGRAM and BALLS_FRAME_TOLERANCE name what to run and allow";
  long allowedPixels = 0, allowedOutliers = 0;
  int allowedLevels = 0;
  ASSERT_EQ(std::sscanf(tolerance, "%ld %d %ld", &allowedPixels, &allowedLevels, &allowedOutliers),
            3)
      << tolerance;

  XDisplay x;
  ASSERT_TRUE(x.isOpen()) << "no X display";
  std::string start = launcher, path = program;
  char* argv[] = {start.data(), path.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ), 0) << launcher;

  // Under qemu the first frame takes seconds, and a frame a fifth of one.
  Window window = 0;
  std::vector<Image> pictures;
  const bool seen = waitFor(
      [&] {
        if (window == 0) {
          const std::set<Window> windows = x.windowsNamed("Balls");
          if (windows.empty()) return false;
          window = *windows.begin();
        }
        if (x.attributes(window).map_state != IsViewable) return false;
        Image picture = x.grab(window);
        if (backgroundShare(picture) < 0.5) return false;
        if (pictures.empty() || fingerprint(picture) != fingerprint(pictures.back()))
          pictures.push_back(std::move(picture));
        return pictures.size() == kPictures;
      },
      120s);
  x.askToClose(window);
  int status = 0;
  const bool ended = waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30s);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  ASSERT_TRUE(seen) << "the window showed " << pictures.size() << " different pictures, not "
                    << kPictures;
  EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "closed, it did not end well";
  ASSERT_TRUE(waitFor([&] { return x.windowsNamed("Balls").empty(); }));

  std::vector<Difference> nearest(pictures.size());
  drawStartingSceneFrames(
      kReferenceTicks, "balls-frame-test-reference", [&](const Image& reference, int tick) {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
          const Difference d = compare(pictures[i], reference, tick, allowedLevels);
          if (nearest[i].pixels < 0 || d.pixels < nearest[i].pixels) nearest[i] = d;
        }
      });
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    const Difference& d = nearest[i];
    std::printf(
        "picture %zu: nearest tick %d, %ld pixels differ, by at most %d levels, %ld by more than "
        "%d\n",
        i + 1, d.tick, d.pixels, d.levels, d.outliers, allowedLevels);
    EXPECT_LE(d.pixels, allowedPixels) << "picture " << i + 1 << " at tick " << d.tick;
    EXPECT_LE(d.outliers, allowedOutliers) << "picture " << i + 1 << " at tick " << d.tick;
    if (i > 0) {
      EXPECT_GT(d.tick, nearest[i - 1].tick) << "the ticks must grow";
    }
  }
}

}  // namespace
