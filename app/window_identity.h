#pragma once

// Names the window to the desktop, where GLUT does not: on X11, its class
// (the one balls.desktop's StartupWMClass gives) and its icon. On Windows
// the resources do both (data/windows). Call it once, after
// glutCreateWindow, while the window's GL context is current.
void identifyWindow();
