#pragma once

#include <cmath>

#include "render/view_setup.h"
#include "world/vector3.h"

// A column-major 4 x 4 matrix, as OpenGL keeps them, in single precision, as
// the desktop's matrix stack works; with the page renderer's view and
// projection, so that the renderer (world_render_webgl.cpp) and the lab's
// picking (lab.cpp) see the world through the same numbers.
struct ViewMatrix {
  float m[16];

  static ViewMatrix identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

  ViewMatrix operator*(const ViewMatrix& b) const {
    ViewMatrix r{};
    for (int column = 0; column < 4; ++column) {
      for (int row = 0; row < 4; ++row) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * b.m[column * 4 + k];
        r.m[column * 4 + row] = sum;
      }
    }
    return r;
  }

  static ViewMatrix translation(float x, float y, float z) {
    ViewMatrix t = identity();
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return t;
  }

  // glRotatef about one of the axes x (axis 0) or y (axis 1), in degrees.
  static ViewMatrix rotation(float degrees, int axis) {
    const float radians = degrees * static_cast<float>(M_PI / 180.0);
    const float s = std::sin(radians), c = std::cos(radians);
    ViewMatrix r = identity();
    if (axis == 0) {
      r.m[5] = c, r.m[6] = s, r.m[9] = -s, r.m[10] = c;
    } else {
      r.m[0] = c, r.m[2] = -s, r.m[8] = s, r.m[10] = c;
    }
    return r;
  }

  // glFrustum.
  static ViewMatrix frustum(float l, float r, float b, float t, float n, float f) {
    ViewMatrix p{};
    p.m[0] = 2 * n / (r - l);
    p.m[5] = 2 * n / (t - b);
    p.m[8] = (r + l) / (r - l);
    p.m[9] = (t + b) / (t - b);
    p.m[10] = -(f + n) / (f - n);
    p.m[11] = -1;
    p.m[14] = -2 * f * n / (f - n);
    return p;
  }

  // This view of a point moved to the centre c: a ball's model-view.
  ViewMatrix at(const Vector3& c) const {
    return *this * translation(float(c.x), float(c.y), float(c.z));
  }

  // The view: back from the eye, then about x, then about y.
  static ViewMatrix view(float angleX, float angleY) {
    return translation(0, 0, -ViewSetup::kEyeDistance) * rotation(angleX, 0) * rotation(angleY, 1);
  }

  // The projection of a window's view, or the identity where it has no
  // frustum.
  static ViewMatrix projection(const ViewSetup& view) {
    if (!view.hasFrustum()) return identity();
    return frustum(float(view.left), float(view.right), float(ViewSetup::kBottom),
                   float(ViewSetup::kTop), float(ViewSetup::kNear), float(ViewSetup::kFar));
  }
};
