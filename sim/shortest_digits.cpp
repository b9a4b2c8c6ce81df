// The shortest digits of a double found with the C library: printf's
// correctly rounded digits of each length, read back by strtod, until they
// give the same double.

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "sim/decimal_digits.h"

namespace {

// value written with `count` significant digits, correctly rounded (printf
// is exact for doubles in the C libraries this is built with).
DecimalDigits rounded(double value, int count) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", count - 1, value);
  DecimalDigits d{};
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') d.digits[d.count++] = *p;
  }
  d.exponent = std::atoi(p + 1);
  return d;
}

double valueOf(const DecimalDigits& d) {
  char text[40];
  std::snprintf(text, sizeof text, "%c.%.*se%d", d.digits[0], d.count - 1, d.digits + 1,
                d.exponent);
  return std::strtod(text, nullptr);
}

// The next decimal of the same number of digits up (+1) or down (-1) from d,
// in its last digit. Carries and borrows move the exponent as needed.
DecimalDigits neighbour(DecimalDigits d, int step) {
  int i = d.count - 1;
  if (step > 0) {
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i < 0) {  // 99..9 + 1 = 100..0: one more power of ten
      d.digits[0] = '1';
      ++d.exponent;
    } else {
      ++d.digits[i];
    }
  } else {
    // The leading digit is never 0, so the borrow stops there at the latest.
    while (i > 0 && d.digits[i] == '0') d.digits[i--] = '9';
    --d.digits[i];
    if (d.digits[0] == '0') {  // 100..0 - 1 = 99..9: one power of ten fewer
      for (int k = 0; k < d.count; ++k) d.digits[k] = '9';
      --d.exponent;
    }
  }
  return d;
}

}  // namespace

// The nearest decimal of n digits nearly always round-trips when any does;
// only next to a power of two, where the gap below a double is half the gap
// above, may its neighbour above round-trip instead.
DecimalDigits shortestDigits(double value) {
  for (int count = 1; count < 17; ++count) {
    const DecimalDigits nearest = rounded(value, count);
    if (valueOf(nearest) == value) return nearest;
    for (int step : {1, -1}) {
      const DecimalDigits next = neighbour(nearest, step);
      if (valueOf(next) == value) return next;
    }
  }
  return rounded(value, 17);  // 17 digits always round-trip
}
