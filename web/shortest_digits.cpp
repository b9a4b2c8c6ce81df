// The page's shortest digits of a double: the browser's own, from its
// Number's text, which is the fewest significant digits that read back to
// the same double and, of two such, the nearer (the language's rule for
// turning a number into text), as std::to_chars gives natively. One call
// into the browser a number, where the C library's search (sim/
// shortest_digits.cpp) took up to 16 printf and strtod pairs in software
// long doubles, and 7 KB of balls.wasm.

#include <emscripten/emscripten.h>

#include "sim/decimal_digits.h"

namespace {

// value > 0 and finite: its digits into digits (at most 17, no 0 first or
// last), the power of ten of the first into *exponent; returns their count.
// The text is fixed ("0.00123", "123.45", "123456789012345680000") or
// scientific ("1.5e-7", "1e+21").
EM_JS(int, readShortestDigits, (double value, char* digits, int* exponent), {
  const text = String(value);
  const e = text.indexOf("e");
  const mantissa = e < 0 ? text : text.slice(0, e);
  const point = mantissa.indexOf(".");
  const all = mantissa.replace(".", "");
  let first = 0;
  while (all[first] == "0") ++first;
  let last = all.length;
  while (all[last - 1] == "0") --last;
  const significant = all.slice(first, last);
  HEAP32[exponent >> 2] =
      (e < 0 ? 0 : Number(text.slice(e + 1))) + (point < 0 ? mantissa.length : point) - 1 - first;
  for (let i = 0; i < significant.length; ++i) HEAPU8[digits + i] = significant.charCodeAt(i);
  return significant.length;
});

}  // namespace

DecimalDigits shortestDigits(double value) {
  DecimalDigits d{};
  d.count = readShortestDigits(value, d.digits, &d.exponent);
  return d;
}
