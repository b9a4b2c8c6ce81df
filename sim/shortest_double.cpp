#include "sim/shortest_double.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "sim/decimal_digits.h"

namespace {

char* append(char* out, const char* text, std::size_t length) {
  std::memcpy(out, text, length);
  return out + length;
}

// A whole number below 10^22 (value, above 0), exactly, in decimal. Its
// double is m x 2^e, with m of 53 bits; a whole number's bits below the
// point are all 0, so m is shifted right exactly, or doubled e times digit by
// digit.
char* appendWhole(char* out, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = int(bits >> 52 & 0x7FF);
  std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | std::uint64_t(1) << 52;
  int e = biased - 1075;
  if (e < 0) m >>= -e, e = 0;
  char digits[32];  // least significant first, each 0 ... 9
  int n = 0;
  do {
    digits[n++] = char(m % 10);
    m /= 10;
  } while (m != 0);
  for (; e > 0; --e) {
    int carry = 0;
    for (int i = 0; i < n; ++i) {
      const int twice = digits[i] * 2 + carry;
      digits[i] = char(twice % 10);
      carry = twice / 10;
    }
    if (carry != 0) digits[n++] = char(carry);
  }
  while (n > 0) *out++ = char('0' + digits[--n]);
  return out;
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
  const double size = value < 0 ? -value : value;
  DecimalDigits d = shortestDigits(size);
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;

  // Scientific: d[.ddd]e+XX, the exponent at least two digits.
  char scientific[32];
  char* s = scientific;
  *s++ = d.digits[0];
  if (d.count > 1) {
    *s++ = '.';
    s = append(s, d.digits + 1, std::size_t(d.count - 1));
  }
  *s++ = 'e';
  *s++ = d.exponent < 0 ? '-' : '+';
  const int power = d.exponent < 0 ? -d.exponent : d.exponent;
  if (power >= 100) *s++ = char('0' + power / 100);
  *s++ = char('0' + power / 10 % 10);
  *s++ = char('0' + power % 10);

  // Fixed: the same digits with the point moved. A whole number is written
  // with all its digits, exactly: no fewer characters would do, and of those
  // the exact ones are the nearest. Fixed is only ever the shorter below
  // 10^22: it then has exponent + 1 characters, scientific at most 22.
  char fixed[32];
  char* f = fixed;
  if (d.exponent >= d.count - 1) {
    if (d.exponent + 1 > s - scientific)
      return append(out, scientific, std::size_t(s - scientific));
    f = appendWhole(f, size);
  } else if (d.exponent >= 0) {
    f = append(f, d.digits, std::size_t(d.exponent + 1));
    *f++ = '.';
    f = append(f, d.digits + d.exponent + 1, std::size_t(d.count - d.exponent - 1));
  } else {
    if (d.count + 1 - d.exponent > s - scientific)
      return append(out, scientific, std::size_t(s - scientific));
    f = append(f, "0.", 2);
    for (int k = -1; k > d.exponent; --k) *f++ = '0';
    f = append(f, d.digits, std::size_t(d.count));
  }

  return f - fixed <= s - scientific ? append(out, fixed, std::size_t(f - fixed))
                                     : append(out, scientific, std::size_t(s - scientific));
}
