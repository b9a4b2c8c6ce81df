// Prints writeNumber's text for doubles of every kind, one a line, with
// each one's bits: built natively, where the text is the standard library's
// to_chars, and for WebAssembly under node, where it is the page's own
// (sim/shortest_double.cpp with the digits of web/shortest_digits.cpp). The
// two outputs must be the same (tests/web/CMakeLists.txt).

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "sim/number_text.h"

int main() {
  // Round numbers, powers of two (where the gap below a double is half the
  // gap above) with their neighbours, whole numbers either side of 10^21
  // and 10^22 (where fixed and scientific trade places), thousandths, and
  // random bit patterns, NaNs among them.
  std::vector<double> values = {0.0, 1.0, 9.5, 100.0, 1e15, 1e21, 1e22, 0.001, 2e-7, 12345.678};
  for (int e = -1074; e <= 1023; ++e) {
    const double power = std::ldexp(1.0, e);
    values.insert(values.end(),
                  {power, std::nextafter(power, 0.0), std::nextafter(power, 2 * power)});
  }
  for (double whole = 1e20; whole < 2e22; whole *= 1.37) {
    values.insert(values.end(), {whole, std::nextafter(whole, 0.0), std::floor(whole / 3)});
  }
  std::mt19937_64 random(20270102);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
    values.push_back(double(std::int64_t(bits % 2000001) - 1000000) / 1000.0);
  }
  for (double value : values) {
    for (double v : {value, -value}) {
      char text[64];
      *writeNumber(text, text + sizeof text, v) = '\0';
      std::uint64_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      std::printf("%016" PRIx64 " %s\n", bits, text);
    }
  }
  return 0;
}
