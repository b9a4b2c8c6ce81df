#pragma once

// A real GLUT window on the X display named by DISPLAY, made afresh for each
// test so that every test starts from a new GL context in its default state.

#include <GL/glut.h>
#include <gtest/gtest.h>

// A new 800 x 600 GLUT window titled `title`, double-buffered RGB with a
// depth buffer as the program's, at the top left of the screen where
// `atOrigin` asks (elsewhere where the window manager puts it); GLUT is
// started once a process, however many windows the tests make.
inline int createGlutWindow(const char* title, bool atOrigin) {
  static bool initialised = false;
  if (!initialised) {
    char name[] = "balls-tests";
    char* argv[] = {name, nullptr};
    int argc = 1;
    glutInit(&argc, argv);
    initialised = true;
  }
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
  glutInitWindowSize(800, 600);
  glutInitWindowPosition(atOrigin ? 0 : -1, atOrigin ? 0 : -1);
  return glutCreateWindow(title);
}

class GlutWindowTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  void SetUp() override { window_ = createGlutWindow("balls-tests", true); }

  void TearDown() override {
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glutDestroyWindow(window_);
  }

 private:
  int window_ = 0;
};

// A pixel of the current read buffer, each channel 0 ... 1; origin bottom left.
struct Rgb {
  float r, g, b;
};

inline Rgb readPixel(int x, int y) {
  GLfloat channels[3] = {};
  glReadPixels(x, y, 1, 1, GL_RGB, GL_FLOAT, channels);
  return {channels[0], channels[1], channels[2]};
}
