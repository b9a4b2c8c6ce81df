// The real program, started as its own process on the X display named by
// DISPLAY, watched and driven only through the X server: its window's
// properties and pixels, a pointer drag made with XTest, real resizes, and a
// window manager's close request.

// Before the X headers, whose macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include <GL/glut.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "world/world.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// An RGB picture, rows from the top, 3 bytes a pixel.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  const std::uint8_t* at(int x, int y) const { return &rgb[(std::size_t(y) * width + x) * 3]; }
};

std::uint64_t fingerprint(const Image& image) {
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
  for (std::uint8_t byte : image.rgb) hash = (hash ^ byte) * 0x100000001b3u;
  return hash;
}

// The picture shrunk by averaging each 8 x 8 block: small enough to keep for
// every tick, and blind to the odd pixel at a sphere's edge where another
// maths library places a vertex a rounding apart.
struct Thumbnail {
  static constexpr int kBlock = 8;
  std::vector<std::uint8_t> rgb;  // (800 / 8) x (600 / 8) blocks, 3 bytes each
};

Thumbnail thumbnail(const Image& image) {
  constexpr int b = Thumbnail::kBlock;
  Thumbnail thumb;
  for (int by = 0; by + b <= image.height; by += b) {
    for (int bx = 0; bx + b <= image.width; bx += b) {
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int y = by; y < by + b; ++y) {
          for (int x = bx; x < bx + b; ++x) sum += image.at(x, y)[c];
        }
        thumb.rgb.push_back(std::uint8_t(sum / (b * b)));
      }
    }
  }
  return thumb;
}

// The largest difference of one channel of one block, 0 ... 255.
int largestDifference(const Thumbnail& a, const Thumbnail& b) {
  if (a.rgb.size() != b.rgb.size()) return 255;
  int largest = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i)
    largest = std::max(largest, std::abs(a.rgb[i] - b.rgb[i]));
  return largest;
}

bool isBackground(const std::uint8_t* p) {
  // The clear colour (0.2, 0.5, 0.75) as 8-bit channels, give or take one.
  return std::abs(p[0] - 51) <= 1 && std::abs(p[1] - 128) <= 1 && std::abs(p[2] - 191) <= 1;
}

double backgroundShare(const Image& image) {
  std::size_t count = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) count += isBackground(image.at(x, y));
  }
  return double(count) / (double(image.width) * image.height);
}

// Columns from the leftmost to the rightmost nearly white pixel: the width of
// the cube's outline, since every ball lies inside it.
int outlineWidth(const Image& image) {
  int left = image.width, right = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = image.at(x, y);
      if (std::min({p[0], p[1], p[2]}) > 200) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  return right - left;
}

// What the program should show after a number of ticks: the exact picture's
// fingerprint, and its thumbnail.
struct Reference {
  std::uint64_t fingerprint;
  Thumbnail thumb;
};

// The pictures the program should show after 0, 1, 2 ... ticks, rendered in
// this process by the same code on the same GL, before the program starts.
std::vector<Reference> referenceFrames(int ticks) {
  char name[] = "balls-e2e";
  char* argv[] = {name, nullptr};
  int argc = 1;
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
  glutInitWindowSize(kWidth, kHeight);
  const int window = glutCreateWindow("balls-e2e-reference");

  World world;
  world.setUpRendering();
  world.populate();
  world.reshape(kWidth, kHeight);

  std::vector<Reference> frames;
  Image image{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 3)};
  std::vector<std::uint8_t> bottomUp(image.rgb.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int tick = 0; tick <= ticks; ++tick) {
    world.draw();
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    for (int y = 0; y < kHeight; ++y) {
      std::copy_n(&bottomUp[std::size_t(kHeight - 1 - y) * kWidth * 3], kWidth * 3,
                  &image.rgb[std::size_t(y) * kWidth * 3]);
    }
    frames.push_back({fingerprint(image), thumbnail(image)});
    world.advance();
  }
  glutDestroyWindow(window);
  return frames;
}

class RunningProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no X display";
    // A request about a window that has just gone (the program ended, or the
    // window is not shown yet) is an error the tests handle where they make
    // it; Xlib's default handler would end the test process instead.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const std::set<Window> before = windowsNamed("Balls");

    // The program built with the tests, or another copy of it: the installed
    // one that the package test names, or the Windows build, started by the
    // launcher that runs it (wine).
    const char* chosen = std::getenv("BALLS_PROGRAM");
    const char* launcher = std::getenv("BALLS_LAUNCHER");
    std::string program = chosen != nullptr ? chosen : BALLS_PATH;
    std::string start = launcher != nullptr ? launcher : "";
    std::vector<char*> argv;
    if (!start.empty()) argv.push_back(start.data());
    argv.push_back(program.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ), 0) << argv[0];

    const auto deadline = Clock::now() + 10s;
    while (window_ == 0 && Clock::now() < deadline) {
      for (Window w : windowsNamed("Balls")) {
        if (!before.count(w)) window_ = w;
      }
      std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(window_, 0u) << "no window titled Balls appeared";
    // The window exists, and has its title, before the server maps it. On a
    // slow machine that gap is long enough to matter: its picture cannot be
    // read until then.
    ASSERT_TRUE(waitFor([&] { return attributes().map_state == IsViewable; }))
        << "the window was never shown";
    ASSERT_TRUE(waitFor([&] { return backgroundShare(grab()) > 0.5; }))
        << "the window never showed the background";
  }

  void TearDown() override {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    // The server takes the window down a moment after the program has gone;
    // until then it would show through a later test's window.
    if (display_ && window_ != 0)
      waitFor([&] { return windowsNamed("Balls").count(window_) == 0; });
    if (display_) XCloseDisplay(display_);
  }

  std::set<Window> windowsNamed(const std::string& title) {
    std::set<Window> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count; ++i) {
        char* name = nullptr;
        if (XFetchName(display_, children[i], &name) && name) {
          if (title == name) found.insert(children[i]);
          XFree(name);
        }
      }
      if (children) XFree(children);
    }
    return found;
  }

  XWindowAttributes attributes() {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, window_, &a);
    return a;
  }

  // Where the window's top left corner is on the screen.
  std::pair<int, int> screenOrigin() {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window_, attributes().root, 0, 0, &x, &y, &child);
    return {x, y};
  }

  Image grab() {
    const XWindowAttributes a = attributes();
    Image image{a.width, a.height, std::vector<std::uint8_t>(std::size_t(a.width) * a.height * 3)};
    XImage* x = XGetImage(display_, window_, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!x) return image;
    for (int y = 0; y < a.height; ++y) {
      for (int col = 0; col < a.width; ++col) {
        const unsigned long pixel = XGetPixel(x, col, y);
        std::uint8_t* p = &image.rgb[(std::size_t(y) * a.width + col) * 3];
        p[0] = std::uint8_t((pixel & x->red_mask) >> 16);
        p[1] = std::uint8_t((pixel & x->green_mask) >> 8);
        p[2] = std::uint8_t(pixel & x->blue_mask);
      }
    }
    XDestroyImage(x);
    return image;
  }

  template <typename Predicate>
  bool waitFor(Predicate done, Clock::duration limit = 10s) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      if (done()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  bool running() { return !exited_ && waitpid(pid_, &status_, WNOHANG) == 0; }

  // Two pictures in a row that differ: the animation is alive.
  bool pictureChanges() {
    const std::uint64_t first = fingerprint(grab());
    return waitFor([&] { return fingerprint(grab()) != first; }, 5s);
  }

  void resize(int width, int height) {
    XResizeWindow(display_, window_, unsigned(width), unsigned(height));
    XSync(display_, False);
    ASSERT_TRUE(waitFor([&] {
      const XWindowAttributes a = attributes();
      return a.width == width && a.height == height;
    }));
  }

  // Pointer events as a real mouse makes them, in window coordinates.
  void drag(int fromX, int y, int step, int steps) {
    const auto [originX, originY] = screenOrigin();
    const int screen = DefaultScreen(display_);
    XTestFakeMotionEvent(display_, screen, originX + fromX, originY + y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    for (int i = 1; i <= steps; ++i) {
      std::this_thread::sleep_for(10ms);
      XTestFakeMotionEvent(display_, screen, originX + fromX + i * step, originY + y, CurrentTime);
      XSync(display_, False);
    }
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
  }

  Display* display_ = nullptr;
  pid_t pid_ = 0;
  Window window_ = 0;
  bool exited_ = false;
  int status_ = 0;
};

// Rendered before the program starts, so that the window used for them is
// never on screen above the program's.
class StartingScene : public RunningProgram {
 protected:
  static void SetUpTestSuite() { references_ = referenceFrames(kReferenceTicks); }

  static constexpr int kReferenceTicks = 250;  // ten seconds of animation
  static std::vector<Reference> references_;
};

std::vector<Reference> StartingScene::references_;

TEST_F(RunningProgram, OpensOneWindowTitledBalls800x600) {
  char* name = nullptr;
  ASSERT_TRUE(XFetchName(display_, window_, &name));
  EXPECT_STREQ(name, "Balls");
  XFree(name);

  const XWindowAttributes a = attributes();
  EXPECT_EQ(a.width, kWidth);
  EXPECT_EQ(a.height, kHeight);
}

// With no window manager, the picture's corner is where the program put the
// window. (Under Wine it is the frame that Windows draws that goes there.)
TEST_F(RunningProgram, PlacesItsWindowAt100x100) {
  EXPECT_EQ(screenOrigin(), std::make_pair(100, 100));
}

TEST_F(StartingScene, FirstFramesShowItThenKeepChanging) {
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
  drag(400, 300, 5, 5);
  ASSERT_TRUE(waitFor([&] { return std::abs(outlineWidth(grab()) - undragged) > 40; }, 5s))
      << "the outline did not change with the drag";
  EXPECT_TRUE(running());
}

TEST_F(RunningProgram, KeepsRunningAndDrawingThroughResizes) {
  resize(600, 600);
  EXPECT_TRUE(pictureChanges());
  EXPECT_GT(backgroundShare(grab()), 0.5);

  resize(1000, 300);
  EXPECT_TRUE(pictureChanges());
  // The new strip at the right is painted, not left black.
  ASSERT_TRUE(waitFor([&] { return isBackground(grab().at(990, 150)); }));

  resize(1, 1);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(running());

  resize(10, 600);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(running());

  resize(kWidth, kHeight);
  EXPECT_TRUE(pictureChanges());
  EXPECT_LT(backgroundShare(grab()), 0.99);  // the scene is back
  EXPECT_TRUE(running());
}

// Too narrow for a frustum: nothing but the background is drawn.
TEST_F(RunningProgram, TooNarrowForAFrustumDrawsOnlyTheBackground) {
  resize(10, 600);
  EXPECT_TRUE(waitFor([&] { return backgroundShare(grab()) == 1.0; }))
      << "background share " << backgroundShare(grab());
  EXPECT_TRUE(running());
}

TEST_F(RunningProgram, WindowManagerCloseEndsItWithStatusZero) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window_;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window_, False, NoEventMask, &event);
  XSync(display_, False);

  ASSERT_TRUE(waitFor([&] { return waitpid(pid_, &status_, WNOHANG) == pid_; }));
  exited_ = true;
  ASSERT_TRUE(WIFEXITED(status_));
  EXPECT_EQ(WEXITSTATUS(status_), 0);
}

}  // namespace
