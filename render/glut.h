#pragma once

// GLUT and, through it, OpenGL, from wherever the platform keeps them:
// macOS has its own framework (built with GL_SILENCE_DEPRECATION, which the
// build defines there); everywhere else it is freeglut's <GL/glut.h>, which
// on Windows also brings in what OpenGL's header needs.
#if defined(__APPLE__)
#include <GLUT/glut.h>
#else
#include <GL/glut.h>
#endif
