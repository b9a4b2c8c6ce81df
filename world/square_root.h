#pragma once

// The square root as IEEE 754 defines it, correctly rounded, whatever the
// C library and the optimisation level.
//
// Float precaution: on x86 this is the SSE2 instruction itself. A C library
// may take the root on the x87 unit instead and round it twice (MinGW-w64's
// does), and compilers call the library's sqrt at -O0, or wherever errno
// might have to be set. Elsewhere the standard function is used: the C
// libraries there (glibc, WebAssembly's) and the compilers' own expansions
// round it correctly.

// MSVC's own macros are asked only of MSVC: MinGW-w64's headers define
// _M_X64 too, so a file that included them first would take another branch
// than one that didn't, and two definitions of squareRoot would meet.
#if defined(__SSE2__) || \
    (defined(_MSC_VER) && (defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)))
#include <emmintrin.h>

inline double squareRoot(double x) {
  return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_set_sd(x), _mm_set_sd(x)));
}
#else
#include <cmath>

inline double squareRoot(double x) {
  return std::sqrt(x);
}
#endif
