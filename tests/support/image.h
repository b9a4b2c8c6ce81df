#pragma once

// An RGB picture of a window, as the X server shows it, and the measures the
// end-to-end tests take of it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "render/view_setup.h"

// Rows from the top, 3 bytes a pixel.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  const std::uint8_t* at(int x, int y) const { return &rgb[(std::size_t(y) * width + x) * 3]; }
};

// FNV-1a of the pixels: equal for equal pictures.
inline std::uint64_t fingerprint(const Image& image) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (std::uint8_t byte : image.rgb) hash = (hash ^ byte) * 0x100000001b3u;
  return hash;
}

// The clear colour, ViewSetup::kClearColour, as an 8-bit channel: rounded to
// the nearest step, a tie to the even one, as Mesa does.
inline int clearChannel(int channel) {
  return static_cast<int>(std::nearbyint(ViewSetup::kClearColour[channel] * 255.0f));
}

// Whether two pixels are the same colour, give or take one step a channel.
inline bool sameColour(const std::uint8_t* a, const std::uint8_t* b) {
  for (int channel = 0; channel < 3; ++channel) {
    if (std::abs(a[channel] - b[channel]) > 1) return false;
  }
  return true;
}

inline bool isBackground(const std::uint8_t* p) {
  static const std::uint8_t clear[3] = {
      std::uint8_t(clearChannel(0)), std::uint8_t(clearChannel(1)), std::uint8_t(clearChannel(2))};
  return sameColour(p, clear);
}

inline double backgroundShare(const Image& image) {
  std::size_t count = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) count += isBackground(image.at(x, y));
  }
  return double(count) / (double(image.width) * image.height);
}

// Columns from the leftmost to the rightmost nearly white pixel: the width of
// the cube's outline, since every ball lies inside it.
inline int outlineWidth(const Image& image) {
  int left = image.width, right = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = image.at(x, y);
      if (std::min({p[0], p[1], p[2]}) > 200) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  return right - left;
}
