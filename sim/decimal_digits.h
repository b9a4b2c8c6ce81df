#pragma once

// A positive decimal in scientific form, d.ddd x 10^exponent: its significant
// digits as characters, with no sign and no point.
struct DecimalDigits {
  char digits[20];  // at most 17, the first never 0
  int count;
  int exponent;
};

// The fewest significant digits that read back as value (finite and above
// 0); of two such decimals, the nearer. Defined by sim/shortest_digits.cpp
// with the C library, or for the page by web/shortest_digits.cpp with the
// browser's own.
DecimalDigits shortestDigits(double value);
