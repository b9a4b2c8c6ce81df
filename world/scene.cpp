#include "world/world.h"

namespace {

// The starting scene: one large ball, a 3 x 3 x 3 cube of medium balls and a
// 5 x 5 sheet of small ones. The sides are the loops' bounds, and the count
// follows from them, so that the one allocation below always fits.
constexpr int kGridSide = 3;
constexpr int kSheetSide = 5;
constexpr std::size_t kBallCount = 1 + kGridSide * kGridSide * kGridSide + kSheetSide * kSheetSide;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRandomPastel = 0;

}  // namespace

void World::populate() {
  // The list never grows after this, so one allocation serves the whole run.
  balls.reserve(kBallCount);

  // One large white ball near a corner, the only one moving at the start.
  balls.emplace_back(kWhite, Vector3{-45, -41, -43}, 4, Vector3{1, 1, 1});

  // The cube of medium balls around the centre, z changing fastest. Each
  // channel is 50, 100 or 150 by the step of its loop.
  for (int i = 0; i < kGridSide; ++i) {
    for (int j = 0; j < kGridSide; ++j) {
      for (int k = 0; k < kGridSide; ++k) {
        const auto red = static_cast<std::uint32_t>(50 * (i + 1));
        const auto green = static_cast<std::uint32_t>(50 * (j + 1));
        const auto blue = static_cast<std::uint32_t>(50 * (k + 1));
        const Vector3 position{-6.0 + 6 * i, -6.0 + 6 * j, -6.0 + 6 * k};
        balls.emplace_back(red | green << 8 | blue << 16, position, 2, Vector3{});
      }
    }
  }

  // The sheet of small pastel balls in the plane x = 30, z changing fastest.
  for (int j = 0; j < kSheetSide; ++j) {
    for (int k = 0; k < kSheetSide; ++k) {
      const Vector3 position{30.0, -5.0 + 4 * j, -5.0 + 4 * k};
      balls.emplace_back(kRandomPastel, position, 1, Vector3{});
    }
  }
}

void World::turn(std::int32_t dx, std::int32_t dy) {
  // Single precision, rounded at every change like every angle.
  angleY -= static_cast<float>(dx);
  angleX -= static_cast<float>(dy);
}
