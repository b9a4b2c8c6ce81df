#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// Doubles of every kind, for checking a double's text against the standard
// library's: round numbers, powers of two (where the gap below a double is
// half the gap above) with their neighbours, whole numbers either side of
// 10^21 and 10^22 (where fixed and scientific trade places), thousandths,
// and random bit patterns, NaNs among them. Each is to be tried with its
// negation too.
inline std::vector<double> doublesOfEveryKind() {
  std::vector<double> values = {0.0, 1.0, 9.5, 100.0, 1e15, 1e21, 1e22, 0.001, 2e-7, 12345.678};
  for (int e = -1074; e <= 1023; ++e) {
    const double power = std::ldexp(1.0, e);
    values.insert(values.end(),
                  {power, std::nextafter(power, 0.0), std::nextafter(power, 2 * power)});
  }
  for (double whole = 1e20; whole < 2e22; whole *= 1.37) {
    values.insert(values.end(), {whole, std::nextafter(whole, 0.0), std::floor(whole / 3)});
  }
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
    values.push_back(double(std::int64_t(bits % 2000001) - 1000000) / 1000.0);
  }
  return values;
}
