#pragma once

// The application shell: the process-wide state and the GLUT callbacks.
// Every callback runs on the one thread of GLUT's event loop, one at a time.

class World;

// The one world, created at start-up; every callback reaches it here.
extern World* theWorld;

// Pointer position at the previous drag event. Only lastMouseX decides
// whether there was one: at 0 or below (the start value is -1) the next
// event just records its position.
extern int lastMouseX;
extern int lastMouseY;

// Milliseconds from the end of one tick to the start of the next.
constexpr unsigned int kTickMilliseconds = 40;

// Repaint: draw a frame and show it.
void onDisplay();

// The window changed size (and once before the first repaint).
void onReshape(int width, int height);

// The pointer moved with a button held: turn the view one degree per pixel.
void onMotion(int x, int y);

// One simulation tick and its frame, then the next tick is armed.
void onTimer(int value);

// Arms onTimer to run once, kTickMilliseconds from now.
void armTimer();
