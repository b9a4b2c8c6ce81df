#include "sim/shortest_double.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// The significant digits of a decimal in scientific form, d.ddd x 10^exponent.
struct Decimal {
  char digits[20];  // no sign, no point, at most 17 digits
  int count;
  int exponent;
};

// value written with `count` significant digits, correctly rounded (printf
// is exact for doubles in the C libraries this is built with).
Decimal rounded(double value, int count) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", count - 1, value);
  Decimal d{};
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') d.digits[d.count++] = *p;
  }
  d.exponent = std::atoi(p + 1);
  return d;
}

double valueOf(const Decimal& d) {
  char text[40];
  std::snprintf(text, sizeof text, "%c.%.*se%d", d.digits[0], d.count - 1, d.digits + 1,
                d.exponent);
  return std::strtod(text, nullptr);
}

// The next decimal of the same number of digits up (+1) or down (-1) from d,
// in its last digit. Carries and borrows move the exponent as needed.
Decimal neighbour(Decimal d, int step) {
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

// The fewest digits that read back as value; of two such decimals, the
// nearer. The nearest decimal of n digits nearly always round-trips when any
// does; only next to a power of two, where the gap below a double is half
// the gap above, may its neighbour above round-trip instead.
Decimal shortest(double value) {
  for (int count = 1; count < 17; ++count) {
    const Decimal nearest = rounded(value, count);
    if (valueOf(nearest) == value) return nearest;
    for (int step : {1, -1}) {
      const Decimal next = neighbour(nearest, step);
      if (valueOf(next) == value) return next;
    }
  }
  return rounded(value, 17);  // 17 digits always round-trip
}

char* append(char* out, const char* text, std::size_t length) {
  std::memcpy(out, text, length);
  return out + length;
}

}  // namespace

char* writeShortestDouble(char* first, double value) {
  char* out = first;
  if (std::signbit(value)) *out++ = '-';
  if (std::isnan(value)) return append(out, "nan", 3);
  if (std::isinf(value)) return append(out, "inf", 3);
  if (value == 0) {
    *out++ = '0';
    return out;
  }
  Decimal d = shortest(value < 0 ? -value : value);
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;

  // Scientific: d[.ddd]e+XX, the exponent at least two digits.
  char scientific[32];
  char* s = scientific;
  *s++ = d.digits[0];
  if (d.count > 1) {
    *s++ = '.';
    s = append(s, d.digits + 1, std::size_t(d.count - 1));
  }
  s += std::snprintf(s, 8, "e%c%02d", d.exponent < 0 ? '-' : '+',
                     d.exponent < 0 ? -d.exponent : d.exponent);

  // Fixed: the same digits with the point moved. A whole number is written
  // with all its digits, exactly: no fewer characters would do, and of those
  // the exact ones are the nearest.
  char fixed[352];
  char* f = fixed;
  if (d.exponent >= d.count - 1) {
    f += std::snprintf(fixed, sizeof fixed, "%.0f", value < 0 ? -value : value);
  } else if (d.exponent >= 0) {
    f = append(f, d.digits, std::size_t(d.exponent + 1));
    *f++ = '.';
    f = append(f, d.digits + d.exponent + 1, std::size_t(d.count - d.exponent - 1));
  } else {
    f = append(f, "0.", 2);
    for (int k = -1; k > d.exponent; --k) *f++ = '0';
    f = append(f, d.digits, std::size_t(d.count));
  }

  return f - fixed <= s - scientific ? append(out, fixed, std::size_t(f - fixed))
                                     : append(out, scientific, std::size_t(s - scientific));
}
