#pragma once

// Reading back the CSV that balls-sim writes.

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// The parts of text between separators: split(text, '\n') gives the lines,
// split(line, ',') the fields.
inline std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// A field read as a double; the whole field must be the number.
inline double readDouble(const std::string& field) {
  double value = 0;
  const auto parsed = std::from_chars(field.data(), field.data() + field.size(), value);
  EXPECT_EQ(parsed.ptr, field.data() + field.size()) << field;
  return value;
}

// Equal to the last bit, so that -0 differs from 0.
inline bool sameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
