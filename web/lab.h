#pragma once

// What the page's lab (lab.cpp) tells the page's renderer
// (world_render_webgl.cpp): the index of the ball it marks, or -1 for none.
int selectedBall();
