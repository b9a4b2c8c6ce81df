#pragma once

// A picture shrunk by averaging each 8 x 8 block: small enough to keep for
// every tick, and blind to the odd pixel at a sphere's edge where another
// maths library places a vertex a rounding apart.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/support/image.h"

struct Thumbnail {
  static constexpr int kBlock = 8;
  std::vector<std::uint8_t> rgb;  // (width / 8) x (height / 8) blocks, 3 bytes each
};

inline Thumbnail thumbnail(const Image& image) {
  constexpr int b = Thumbnail::kBlock;
  Thumbnail thumb;
  for (int by = 0; by + b <= image.height; by += b) {
    for (int bx = 0; bx + b <= image.width; bx += b) {
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int y = by; y < by + b; ++y) {
          for (int x = bx; x < bx + b; ++x) sum += image.at(x, y)[c];
        }
        thumb.rgb.push_back(std::uint8_t(sum / (b * b)));
      }
    }
  }
  return thumb;
}

// The largest difference of one channel of one block, 0 ... 255; 255 for
// thumbnails of different sizes.
inline int largestDifference(const Thumbnail& a, const Thumbnail& b) {
  if (a.rgb.size() != b.rgb.size()) return 255;
  int largest = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i)
    largest = std::max(largest, std::abs(a.rgb[i] - b.rgb[i]));
  return largest;
}
