#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/ball.h"
#include "world/exchange_log.h"
#include "world/scene.h"

// The whole state of the running demo: the view and every ball.
//
// The simulation (scene.cpp, tick.cpp) needs no display. The three drawing
// operations are defined by whichever of the two renderers the program
// links: render/world_render.cpp (fixed-function OpenGL, for the window
// program) or web/world_render_webgl.cpp (WebGL, for the page).
class World {
 public:
  // Appends the starting balls of a scene (by default the demo's 53) and
  // takes its restitutions; called once, at start-up. Pastel colours come
  // from the generator as it stands (world/random.h).
  void populate(const Scene& scene = Scene{});

  // Turns the view by a mouse drag: dx and dy are previous minus new pointer
  // position, in pixels; one degree per pixel.
  void turn(std::int32_t dx, std::int32_t dy);

  // One simulation tick: turn the view a little, then move, collide and
  // bounce each ball in list order.
  void advance();

  // Tests a, the stored ball at index, against every later ball until the
  // scan ends, pushing overlapping pairs apart and exchanging their momentum
  // along the line of centres. Both balls of a pair change in place.
  void resolveCollisions(std::size_t index, Ball& a);

  // Clamps the ball's centre into the box and reverses the velocity on every
  // axis where it was clamped, keeping the walls' share of it.
  void bounceOffWalls(Ball& ball);

  // Renderer: the fixed GL state and the light (the page's renderer also
  // builds its shader and meshes), once the window or canvas exists.
  void setUpRendering();
  // Renderer: stores the window size and resets viewport and projection.
  void reshape(std::int32_t width, std::int32_t height);
  // Renderer: one frame into the back buffer; the caller swaps.
  void draw() const;

  // The cube spans -kHalfBox ... kHalfBox on each axis, in world units.
  static constexpr std::int32_t kHalfBox = 50;

  std::int32_t viewWidth = 0;  // pixels, stored by reshape
  std::int32_t viewHeight = 0;
  float angleX = 30.0f;  // view rotation about x, degrees
  float angleY = 70.0f;  // view rotation about y, degrees
  std::vector<Ball> balls;

  // Of every ball-ball exchange: 1 keeps the energy (the demo's scene), 0
  // leaves an overlapping pair moving together along its line of centres.
  double restitution = 1.0;
  // Of the velocity component across a wall, the share that a bounce keeps:
  // 1 keeps it whole (the demo's scene), 0 stops the ball against the wall.
  double walls = 1.0;
  // For study only: when set, every exchange of a tick is recorded here, in
  // the order the scan settles them. The caller sets its count to 0 before
  // each tick and reserves its room for the balls once.
  ExchangeLog* exchanges = nullptr;
};
