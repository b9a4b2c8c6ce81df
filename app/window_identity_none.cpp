// Where the window needs no naming by the program: on Windows its icon comes
// from the resources (data/windows), which freeglut's window class loads.

#include "app/window_identity.h"

void identifyWindow() {}
