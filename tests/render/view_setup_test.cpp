// The view both renderers share, as plain numbers: no display needed.

#include "render/view_setup.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct WindowCase {
  const char* name;
  std::int32_t width, height;
  bool changesView, hasFrustum;
  std::int32_t left, right;
};

// Tests are listed by the case's name rather than its bytes.
void PrintTo(const WindowCase& c, std::ostream* out) {
  *out << c.name;
}

class ViewForWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ViewForWindow, TruncatesTheNearPlaneWidthAndSkipsWhatCannotBeShown) {
  const WindowCase& c = GetParam();
  const ViewSetup view = ViewSetup::forWindow(c.width, c.height);
  EXPECT_EQ(view.changesView, c.changesView);
  if (!c.changesView) return;
  EXPECT_EQ(view.left, c.left);
  EXPECT_EQ(view.right, c.right);
  EXPECT_EQ(view.hasFrustum(), c.hasFrustum);
}

INSTANTIATE_TEST_SUITE_P(Windows, ViewForWindow,
                         ::testing::Values(WindowCase{"800x600", 800, 600, true, true, -66, 66},
                                           WindowCase{"Square", 600, 600, true, true, -50, 50},
                                           WindowCase{"Wide", 1000, 300, true, true, -166, 166},
                                           WindowCase{"OnePixel", 1, 1, true, true, -50, 50},
                                           // 50 x 51 / 100 is 25.5: both sides truncate towards 0.
                                           WindowCase{"HalfUnitEachSide", 51, 100, true, true, -25,
                                                      25},
                                           WindowCase{"JustWideEnough", 1, 50, true, true, -1, 1},
                                           WindowCase{"Narrow", 1, 51, true, false, 0, 0},
                                           WindowCase{"Tall", 10, 600, true, false, 0, 0},
                                           WindowCase{"NoWidth", 0, 600, true, false, 0, 0},
                                           WindowCase{"NoHeight", 800, 0, false, false, 0, 0},
                                           WindowCase{"NoWindow", 0, 0, false, false, 0, 0}),
                         [](const auto& info) { return info.param.name; });

struct DetailCase {
  const char* name;
  std::int32_t radius;
  int detail;
};

// Tests are listed by the case's name rather than its bytes.
void PrintTo(const DetailCase& c, std::ostream* out) {
  *out << c.name;
}

class SphereDetail : public ::testing::TestWithParam<DetailCase> {};

TEST_P(SphereDetail, IsCoarseOnlyForTheSmallestBalls) {
  EXPECT_EQ(ViewSetup::sphereDetail(GetParam().radius), GetParam().detail);
}

// The starting scene's radii are 1, 2 and 4; the rest are the tests' own.
INSTANTIATE_TEST_SUITE_P(Radii, SphereDetail,
                         ::testing::Values(DetailCase{"Radius1", 1, 8},
                                           DetailCase{"Radius2", 2, 16},
                                           DetailCase{"Radius4", 4, 16},
                                           DetailCase{"Radius20", 20, 16}),
                         [](const auto& info) { return info.param.name; });

// The specified background. Every other test, and both renderers, take it
// from ViewSetup::kClearColour: a new colour there fails this test alone.
TEST(ViewSetup, ClearColourIsTheSpecifiedMidBlue) {
  const float specified[4] = {0.2f, 0.5f, 0.75f, 1.0f};
  for (int channel = 0; channel < 4; ++channel) {
    EXPECT_EQ(ViewSetup::kClearColour[channel], specified[channel])
        << "channel " << channel << " of ViewSetup::kClearColour (render/view_setup.h) is not the "
        << "specified mid blue (0.2, 0.5, 0.75, 1); if you changed it on purpose, change this test "
        << "with it";
  }
}

}  // namespace
