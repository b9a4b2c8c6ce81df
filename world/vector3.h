#pragma once

#include <cfloat>

// The simulation's bits depend on every double expression being rounded to
// double at each step. Where the compiler keeps intermediates in a wider
// format (FLT_EVAL_METHOD 2, as with the x87 unit of 32-bit x86), or cannot
// say (-1), the results would differ from every other machine's.
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD < 0 || FLT_EVAL_METHOD > 1
#error "doubles are evaluated in excess precision here: build for SSE2 (-msse2 -mfpmath=sse)"
#endif

// A point or displacement in world units (the cube's edge is 100).
//
// Every operation rounds each intermediate to double, and the two sums of
// three products are written out in a fixed order: the simulation depends on
// that order to give the same bits everywhere.
struct Vector3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  Vector3& operator+=(const Vector3& other) {
    x += other.x;
    y += other.y;
    z += other.z;
    return *this;
  }

  Vector3& operator-=(const Vector3& other) {
    x -= other.x;
    y -= other.y;
    z -= other.z;
    return *this;
  }

  // A true division per component: multiplying by 1/divisor would round twice.
  Vector3& operator/=(double divisor) {
    x /= divisor;
    y /= divisor;
    z /= divisor;
    return *this;
  }

  // Summed x first: (x*x + y*y) + z*z.
  double squaredLength() const { return (x * x + y * y) + z * z; }
};

// Summed z first: (a.z*b.z + a.y*b.y) + a.x*b.x.
inline double dot(const Vector3& a, const Vector3& b) {
  return (a.z * b.z + a.y * b.y) + a.x * b.x;
}

inline Vector3 operator+(Vector3 a, const Vector3& b) {
  return a += b;
}

inline Vector3 operator-(Vector3 a, const Vector3& b) {
  return a -= b;
}

inline Vector3 operator*(const Vector3& v, double scale) {
  return {v.x * scale, v.y * scale, v.z * scale};
}
