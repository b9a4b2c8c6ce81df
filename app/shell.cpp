#include "app/shell.h"

#include "render/glut.h"

#include "world/world.h"

World* theWorld = nullptr;
int lastMouseX = -1;
int lastMouseY = -1;

void onDisplay() {
  theWorld->draw();
  glutSwapBuffers();
}

void onReshape(int width, int height) {
  theWorld->reshape(width, height);
}

void onMotion(int x, int y) {
  // Nothing clears the position when the button is released, so a new drag
  // starts by turning through the whole jump from where the last one ended.
  if (lastMouseX > 0) theWorld->turn(lastMouseX - x, lastMouseY - y);
  lastMouseX = x;
  lastMouseY = y;
}

void onTimer(int /*value*/) {
  theWorld->advance();
  // Drawn here and now rather than posted, so every tick shows one frame.
  onDisplay();
  // Armed only after the work, so ticks never overlap or pile up.
  armTimer();
}

void armTimer() {
  glutTimerFunc(kTickMilliseconds, onTimer, 0);
}
