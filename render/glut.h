#pragma once

// GLUT and, through it, OpenGL, from wherever the platform keeps them:
// - on Linux and Windows, freeglut's <GL/freeglut.h>: the standard GLUT API
//   and freeglut's extensions to it, such as glutLeaveMainLoop, which ends
//   the event loop and returns from glutMainLoop (on Windows it also brings
//   in what OpenGL's header needs);
// - in the browser, Emscripten's own GLUT, which has the standard API only:
//   a page has no event loop of its own to leave;
// - on macOS, its own framework (built with GL_SILENCE_DEPRECATION, which the
//   build defines there), also without freeglut's extensions.
// app/shell.cpp is built into the page too, so what it calls must be in the
// standard API; the desktop's extensions belong in app/main.cpp.
#if defined(__APPLE__)
#include <GLUT/glut.h>
#elif defined(__EMSCRIPTEN__)
#include <GL/glut.h>
#else
#include <GL/freeglut.h>
#endif
