// The real program, started as its own process on the X display named by
// DISPLAY, watched and driven only through the X server: its window's
// properties and pixels, a pointer drag made with XTest, real resizes, and a
// window manager's close request.

// Before the X headers, whose macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/image.h"
#include "tests/support/starting_scene_frames.h"
#include "tests/support/thumbnail.h"
#include "tests/support/wait_for.h"
#include "tests/support/x_display.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr char kReferenceTitle[] = "balls-e2e-reference";

// What the program should show after a number of ticks: the exact picture's
// fingerprint, and its thumbnail.
struct Reference {
  std::uint64_t fingerprint;
  Thumbnail thumb;
};

// The red, green and blue of an 0xAARRGGBB pixel.
std::array<std::uint8_t, 3> rgbOf(std::uint32_t pixel) {
  return {std::uint8_t(pixel >> 16), std::uint8_t(pixel >> 8), std::uint8_t(pixel)};
}

// The pictures the program should show after 0, 1, 2 ... ticks, rendered in
// this process by the same code on the same GL, before the program starts.
std::vector<Reference> referenceFrames(int ticks) {
  std::vector<Reference> frames;
  drawStartingSceneFrames(ticks, kReferenceTitle, [&](const Image& image, int) {
    frames.push_back({fingerprint(image), thumbnail(image)});
  });
  return frames;
}

// Whether the program under test is a Windows build, run by Wine: Windows
// draws the window's frame itself and has a maths library of its own.
bool windowsProgram() {
  const char* launcher = std::getenv("BALLS_LAUNCHER");
  return launcher != nullptr && std::string(launcher).find("wine") != std::string::npos;
}

// The program built with the tests, or another copy of it: the installed one
// that the package test names in BALLS_PROGRAM, or the Windows build, started
// by the launcher in BALLS_LAUNCHER that runs it (wine). Each test starts it
// afresh and waits until its window shows.
class RunningProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.isOpen()) << "no X display";
    const std::set<Window> before = x_.windowsNamed("Balls");

    const char* chosen = std::getenv("BALLS_PROGRAM");
    const char* launcher = std::getenv("BALLS_LAUNCHER");
    std::string program = chosen != nullptr ? chosen : BALLS_PATH;
    std::string start = launcher != nullptr ? launcher : "";
    std::vector<char*> argv;
    if (!start.empty()) argv.push_back(start.data());
    argv.push_back(program.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ), 0) << argv[0];

    waitFor([&] {
      for (Window w : x_.windowsNamed("Balls")) {
        if (!before.count(w)) window_ = w;
      }
      return window_ != 0;
    });
    ASSERT_NE(window_, 0u) << "no window titled Balls appeared";
    // The window exists, and has its title, before the server maps it. On a
    // slow machine that gap is long enough to matter: its picture cannot be
    // read until then.
    ASSERT_TRUE(waitFor([&] { return attributes().map_state == IsViewable; }))
        << "the window was never shown";
    // A frame is drawn once the window shows mostly the background, with
    // white across a good part of it (the cube's edges, the lit balls): a
    // window not yet drawn may be all the background's colour, if that is
    // black.
    ASSERT_TRUE(waitFor([&] {
      const Image image = grab();
      return backgroundShare(image) > 0.5 && outlineWidth(image) > kWidth / 4;
    })) << "the window never showed the scene on its background (ViewSetup::kClearColour)";
  }

  void TearDown() override {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    // The server takes the window down a moment after the program has gone;
    // until then it would show through a later test's window.
    if (x_.isOpen() && window_ != 0)
      waitFor([&] { return x_.windowsNamed("Balls").count(window_) == 0; });
  }

  XWindowAttributes attributes() { return x_.attributes(window_); }
  Image grab() { return x_.grab(window_); }

  bool running() { return !exited_ && waitpid(pid_, &status_, WNOHANG) == 0; }

  // Two pictures in a row that differ: the animation is alive.
  bool pictureChanges() {
    const std::uint64_t first = fingerprint(grab());
    return waitFor([&] { return fingerprint(grab()) != first; }, 5s);
  }

  XDisplay x_;
  pid_t pid_ = 0;
  Window window_ = 0;
  bool exited_ = false;
  int status_ = 0;
};

// Rendered before the program starts, so that the window used for them is
// never on screen above the program's.
class StartingScene : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    references_ = referenceFrames(kReferenceTicks);
    XDisplay x;
    for (Window w : x.windowsNamed(kReferenceTitle)) {
      ASSERT_NE(x.attributes(w).map_state, IsViewable)
          << "the window of the reference frames is still on the screen";
    }
  }

  static constexpr int kReferenceTicks = 250;  // ten seconds of animation
  static std::vector<Reference> references_;
};

std::vector<Reference> StartingScene::references_;

TEST_F(RunningProgram, OpensOneWindowTitledBalls800x600) {
  EXPECT_EQ(x_.title(window_), "Balls");

  const XWindowAttributes a = attributes();
  EXPECT_EQ(a.width, kWidth);
  EXPECT_EQ(a.height, kHeight);
}

// A desktop matches the window with balls.desktop by its class (the entry's
// StartupWMClass). Wine gives a window the class of its .exe instead.
TEST_F(RunningProgram, IsOfTheClassBalls) {
  if (std::getenv("BALLS_LAUNCHER") != nullptr) {
    GTEST_SKIP() << "under a launcher (Wine), the class is the launcher's choice";
  }
  EXPECT_EQ(x_.windowClass(window_), std::make_pair(std::string("balls"), std::string("balls")));
}

// The icon that a task bar or window switcher shows: one or more sizes, each
// its width, its height and its rows of 0xAARRGGBB, a picture of the scene:
// opaque, and with balls in it, in colours other than its corner's (the
// background's). The icon is data/icons, a picture of the program that
// scripts/icon makes; it shows the background of its day, so this test does
// not ask for ViewSetup::kClearColour. After a change to how the program
// looks, run scripts/icon to make the icons again.
TEST_F(RunningProgram, CarriesItsIcon) {
  const std::vector<std::uint32_t> icon = x_.cardinals(window_, "_NET_WM_ICON");
  ASSERT_FALSE(icon.empty()) << "no _NET_WM_ICON";
  std::size_t at = 0;
  while (at + 2 <= icon.size()) {
    const std::uint32_t width = icon[at], height = icon[at + 1];
    ASSERT_TRUE(width >= 16 && width <= 256 && height == width) << width << " x " << height;
    ASSERT_LE(at + 2 + std::size_t(width) * height, icon.size()) << "a truncated " << width;
    const std::uint32_t* pixels = &icon[at + 2];
    EXPECT_EQ(pixels[0] >> 24, 0xffu) << "the corner of the " << width << " is not opaque";
    const auto corner = rgbOf(pixels[0]);
    const auto balls = std::count_if(pixels, pixels + width * height, [&](std::uint32_t pixel) {
      return !sameColour(rgbOf(pixel).data(), corner.data());
    });
    EXPECT_GT(balls, long(width * height / 10)) << "the " << width << " shows no balls";
    at += 2 + std::size_t(width) * height;
  }
  EXPECT_EQ(at, icon.size()) << "trailing items";
}

// With no window manager, the picture's corner is where the program put the
// window.
TEST_F(RunningProgram, PlacesItsWindowAt100x100) {
  if (windowsProgram()) {
    GTEST_SKIP() << "Windows puts the frame it draws itself at (100, 100), and the picture "
                    "inside it at (104, 123)";
  }
  EXPECT_EQ(x_.screenOrigin(window_), std::make_pair(100, 100));
}

TEST_F(StartingScene, FirstFramesShowItThenKeepChanging) {
  if (windowsProgram()) {
    GTEST_SKIP() << "Windows' maths library places some sphere vertices a rounding apart; "
                    "FirstFramesLookLikeItThenKeepChanging allows for that";
  }
  // Each new picture must be the starting scene after some number of ticks,
  // and that number must grow.
  std::vector<long> ticksSeen;
  bool unknownPicture = false;
  std::uint64_t last = 0;
  waitFor([&] {
    const std::uint64_t frame = fingerprint(grab());
    if (frame == last) return false;
    last = frame;
    const auto match = std::find_if(references_.begin(), references_.end(),
                                    [&](const Reference& r) { return r.fingerprint == frame; });
    if (match == references_.end()) {
      unknownPicture = true;
      return true;
    }
    ticksSeen.push_back(match - references_.begin());
    return ticksSeen.size() >= 3;
  });
  ASSERT_FALSE(unknownPicture) << "a picture that is no tick of the starting scene, after "
                               << ticksSeen.size() << " that were";
  ASSERT_EQ(ticksSeen.size(), 3u) << "the picture stopped changing";
  EXPECT_TRUE(std::is_sorted(ticksSeen.begin(), ticksSeen.end()));
  EXPECT_LT(ticksSeen.front(), ticksSeen.back());
}

// The same, where the pictures need only be close: a build on another
// platform, whose maths library places the spheres' vertices a rounding or so
// apart, shows the same scene with a pixel changed here and there along the
// spheres' edges. Each new picture must be within kLargestDifference of one
// tick of the starting scene in every block, and the ticks must grow.
TEST_F(StartingScene, FirstFramesLookLikeItThenKeepChanging) {
  // A block with 6 of its 64 pixels changed from the background to a ball's
  // colour, or the reverse, differs by about 20 in some channel. A tick
  // moves the large ball by about 7 pixels, so the next or the previous tick
  // differs by far more.
  constexpr int kLargestDifference = 24;
  std::vector<long> ticksSeen;
  int worst = 0;
  std::uint64_t last = 0;
  waitFor([&] {
    const Image image = grab();
    const std::uint64_t frame = fingerprint(image);
    if (frame == last) return false;
    last = frame;
    const Thumbnail thumb = thumbnail(image);
    long nearest = 0;
    int difference = 256;
    for (std::size_t tick = 0; tick < references_.size(); ++tick) {
      const int d = largestDifference(thumb, references_[tick].thumb);
      if (d < difference) difference = d, nearest = long(tick);
    }
    worst = std::max(worst, difference);
    ticksSeen.push_back(nearest);
    return difference > kLargestDifference || ticksSeen.size() >= 3;
  });
  std::printf("largest block difference from the nearest tick: %d\n", worst);
  ASSERT_LE(worst, kLargestDifference) << "a picture that is no tick of the starting scene";
  ASSERT_EQ(ticksSeen.size(), 3u) << "the picture stopped changing";
  EXPECT_TRUE(std::is_sorted(ticksSeen.begin(), ticksSeen.end()));
  EXPECT_LT(ticksSeen.front(), ticksSeen.back());
}

TEST_F(RunningProgram, PointerDragTurnsTheView) {
  // The view turns by itself too, but by under a degree a second: the outline
  // barely moves while we look.
  const int before = outlineWidth(grab());
  std::this_thread::sleep_for(500ms);
  const int undragged = outlineWidth(grab());
  EXPECT_LE(std::abs(undragged - before), 6);

  // Five events of 5 pixels to the right: the first only records where the
  // pointer is, the other four turn the view by 20 degrees about y.
  x_.drag(window_, 400, 300, 5, 5);
  ASSERT_TRUE(waitFor([&] { return std::abs(outlineWidth(grab()) - undragged) > 40; }, 5s))
      << "the outline did not change with the drag";
  EXPECT_TRUE(running());
}

TEST_F(RunningProgram, KeepsRunningAndDrawingThroughResizes) {
  ASSERT_TRUE(x_.resize(window_, 600, 600));
  EXPECT_TRUE(pictureChanges());
  EXPECT_GT(backgroundShare(grab()), 0.5);

  ASSERT_TRUE(x_.resize(window_, 1000, 300));
  EXPECT_TRUE(pictureChanges());
  // The new strip at the right is painted, not left black.
  ASSERT_TRUE(waitFor([&] { return isBackground(grab().at(990, 150)); }));

  ASSERT_TRUE(x_.resize(window_, 1, 1));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(running());

  ASSERT_TRUE(x_.resize(window_, 10, 600));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(running());

  ASSERT_TRUE(x_.resize(window_, kWidth, kHeight));
  EXPECT_TRUE(pictureChanges());
  EXPECT_LT(backgroundShare(grab()), 0.99);  // the scene is back
  EXPECT_TRUE(running());
}

// Too narrow for a frustum: nothing but the background is drawn.
TEST_F(RunningProgram, TooNarrowForAFrustumDrawsOnlyTheBackground) {
  ASSERT_TRUE(x_.resize(window_, 10, 600));
  EXPECT_TRUE(waitFor([&] { return backgroundShare(grab()) == 1.0; }))
      << "background share " << backgroundShare(grab());
  EXPECT_TRUE(running());
}

TEST_F(RunningProgram, WindowManagerCloseEndsItWithStatusZero) {
  x_.askToClose(window_);

  ASSERT_TRUE(waitFor([&] { return waitpid(pid_, &status_, WNOHANG) == pid_; }));
  exited_ = true;
  ASSERT_TRUE(WIFEXITED(status_));
  EXPECT_EQ(WEXITSTATUS(status_), 0);
}

}  // namespace
