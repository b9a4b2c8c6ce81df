#include <string>

#include "world/random.h"
#include "world/start_afresh.h"
#include "world/world.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRandomPastel = 0;

// Calls place(color, position, radius) for each starting ball of the scene,
// in list order: one large ball near a corner, the cube of medium balls
// around the centre and the sheet of small ones in the plane x = 30, z
// changing fastest in both. Every velocity but the large ball's is zero.
template <typename Place>
void forEachStartingBall(const Scene& scene, Place place) {
  place(kWhite, Vector3{-45, -41, -43}, scene.radius);

  // Centred: -6, 0, 6 for a side of 3. Each channel is 50, 100 or 150 by
  // the step of its loop.
  const double first = -3.0 * (scene.grid - 1);
  for (int i = 0; i < scene.grid; ++i) {
    for (int j = 0; j < scene.grid; ++j) {
      for (int k = 0; k < scene.grid; ++k) {
        const auto red = static_cast<std::uint32_t>(50 * (i + 1));
        const auto green = static_cast<std::uint32_t>(50 * (j + 1));
        const auto blue = static_cast<std::uint32_t>(50 * (k + 1));
        place(red | green << 8 | blue << 16, Vector3{first + 6 * i, first + 6 * j, first + 6 * k},
              2);
      }
    }
  }

  // From -5 in steps of 4, pastel colours from the generator.
  for (int j = 0; j < scene.sheet; ++j) {
    for (int k = 0; k < scene.sheet; ++k) {
      place(kRandomPastel, Vector3{30.0, -5.0 + 4 * j, -5.0 + 4 * k}, 1);
    }
  }
}

}  // namespace

void World::populate(const Scene& scene) {
  // The list never grows after this, so one allocation serves the whole run.
  balls.reserve(balls.size() + static_cast<std::size_t>(scene.ballCount()));
  bool large = true;
  forEachStartingBall(scene, [&](std::uint32_t color, Vector3 position, std::int32_t radius) {
    balls.emplace_back(color, position, radius, large ? scene.velocity : Vector3{});
    if (scene.mass == Scene::Mass::equal) balls.back().mass = 1.0;
    large = false;
  });
  restitution = scene.restitution;
  walls = scene.walls;
}

void startAfresh(World& world, const Scene& scene) {
  const World fresh;
  world.angleX = fresh.angleX;
  world.angleY = fresh.angleY;
  world.balls.clear();
  randomState = 1;
  world.populate(scene);
}

bool Scene::fits(std::string& error) const {
  // Checked before a run, never in one: the list may allocate.
  std::vector<Ball> placed;
  std::size_t index = 0;
  bool inside = true;
  forEachStartingBall(*this, [&](std::uint32_t, Vector3 position, std::int32_t radius) {
    const auto limit = static_cast<double>(World::kHalfBox - radius);
    for (double c : {position.x, position.y, position.z}) {
      if (inside && (c > limit || c < -limit)) {
        error = "ball " + std::to_string(index) + " would start outside the box";
        inside = false;
      }
    }
    // Coloured, so that no pastel colour is drawn from the generator.
    placed.emplace_back(kWhite, position, radius, Vector3{});
    ++index;
  });
  if (!inside) return false;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      // The tick's own test: closer than the sum of the radii.
      const Vector3 d = placed[j].position - placed[i].position;
      const auto reach = static_cast<double>(placed[i].radius + placed[j].radius);
      if (d.squaredLength() < reach * reach) {
        error =
            "balls " + std::to_string(i) + " and " + std::to_string(j) + " would start overlapping";
        return false;
      }
    }
  }
  return true;
}

void World::turn(std::int32_t dx, std::int32_t dy) {
  // Single precision, rounded at every change like every angle.
  angleY -= static_cast<float>(dx);
  angleX -= static_cast<float>(dy);
}
