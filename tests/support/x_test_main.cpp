// The main of the test programs that need an X server. CTest's fixture
// (tests/support/xvfb_fixture) starts one and names the file that holds its
// display in BALLS_DISPLAY_FILE; the tests then use that display, never the
// one of the session they were started from. Without the variable, DISPLAY
// is used as it is.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (const char* file = std::getenv("BALLS_DISPLAY_FILE")) {
    std::ifstream in(file);
    std::string display;
    if (!(in >> display)) {
      std::fprintf(stderr, "no X display in %s: is the xvfb fixture running?\n", file);
      return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);  // also for the programs the tests start
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
