#pragma once

#include <cstdint>

// The view as both renderers set it up, in plain numbers: the desktop's
// fixed-function OpenGL (render/world_render.cpp) and the page's WebGL
// (web/world_render_webgl.cpp) hand these same values to their own calls.
// Lengths are world units; colours run 0 ... 1.
struct ViewSetup {
  // The projection for a window of width x height pixels.
  static constexpr ViewSetup forWindow(std::int32_t width, std::int32_t height) {
    // ±50 high at the near plane, as wide as the window's shape asks; the
    // integer division truncates on purpose (800 x 600 gives ±66).
    if (height == 0) return {false, 0, 0};
    return {true, (-50 * width) / height, (50 * width) / height};
  }

  // A very tall or empty window gives no width at all, which a frustum
  // cannot have; the projection then stays the identity until a usable
  // size comes.
  constexpr bool hasFrustum() const { return left != right; }

  // How many slices and as many stacks a ball's sphere has: the small balls
  // are coarser, since at their size 8 x 8 looks as round.
  static constexpr int sphereDetail(std::int32_t radius) {
    return radius == 1 ? kCoarseSphere : kFineSphere;
  }

  // False for a window of no height, which has no aspect ratio: the
  // renderer then keeps the last view (and left and right are 0).
  bool changesView;
  // The near plane's left and right edges.
  std::int32_t left;
  std::int32_t right;

  static constexpr double kBottom = -50.0;  // the near plane's lower and upper edges
  static constexpr double kTop = 50.0;
  static constexpr double kNear = 300.0;  // the clipping planes' distances from the eye
  static constexpr double kFar = 500.0;

  // The camera looks down -z at the cube's centre from this far away.
  static constexpr float kEyeDistance = 400.0f;

  // In eye coordinates, a point (w = 1): right of, above and behind the eye,
  // and fixed there, so that it does not turn with the cube.
  static constexpr float kLightPosition[4] = {300.0f, 400.0f, 300.0f, 1.0f};

  static constexpr float kClearColour[4] = {0.2f, 0.5f, 0.75f, 1.0f};  // mid blue, opaque

  static constexpr int kCoarseSphere = 8;
  static constexpr int kFineSphere = 16;
};
