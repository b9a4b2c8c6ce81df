#include "world/twin.h"

#include <cstring>
#include <limits>

#include "world/scene_key.h"
#include "world/scene_text.h"
#include "world/square_root.h"
#include "world/start_afresh.h"

namespace {

// The double `units` representable steps from value: the integers that
// order the doubles as they are ordered (both zeros as 0), moved by units.
// Only for finite values and small moves (the caller bounds both).
double movedBy(double value, std::int64_t units) {
  std::int64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
  std::int64_t order = bits < 0 ? kLowest - bits : bits;
  order += units;
  bits = order < 0 ? kLowest - order : order;
  double moved;
  std::memcpy(&moved, &bits, sizeof moved);
  return moved;
}

bool sameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every key's value equal to the last bit.
bool sameScene(const Scene& a, const Scene& b) {
  return a.sheet == b.sheet && a.grid == b.grid && a.radius == b.radius &&
         sameBits(a.velocity.x, b.velocity.x) && sameBits(a.velocity.y, b.velocity.y) &&
         sameBits(a.velocity.z, b.velocity.z) && sameBits(a.restitution, b.restitution) &&
         sameBits(a.walls, b.walls) && a.mass == b.mass;
}

const char* const kAxes[] = {"x", "y", "z"};

}  // namespace

bool Twin::start(const Scene& scene, Change change, std::string& error) {
  if (change.axis < 0 || change.axis > 2) {
    error =
        "the twin moves the velocity's x, y or z (0, 1 or 2), not " + std::to_string(change.axis);
    return false;
  }
  if (change.units > kMostUnits || change.units < -kMostUnits) {
    error = "the twin moves a number by at most 2^53 units in its last place";
    return false;
  }
  const SceneKey* key = findSceneKey("velocity", 8);
  Scene moved = scene;
  double& component = change.axis == 0   ? moved.velocity.x
                      : change.axis == 1 ? moved.velocity.y
                                         : moved.velocity.z;
  component = movedBy(component, change.units);
  const std::string axis = kAxes[change.axis];
  if (!(component >= key->lowest && component <= key->highest)) {
    error = "the twin's " + axis + " velocity would leave " + key->spanText();
    return false;
  }
  // Checked by reading it back as balls-sim would.
  const std::string text = writeScene(moved);
  Scene read;
  std::string why;
  if (!parseScene(text, read, why) || !sameScene(read, moved)) {
    error = "the twin's scene has no text that reads back to it: '" + text + "'" +
            (why.empty() ? "" : " (" + why + ")");
    return false;
  }
  change_ = change;
  scene_ = moved;
  text_ = text;
  on_ = true;
  restart();
  return true;
}

void Twin::restart() {
  // The same pastel colours as the session's world, and the generator left
  // as that world's start leaves it.
  startAfresh(world_, scene_);
  distance_ = 0.0;
  farthest_ = 0;
  firstDifferent_ = kNever;
  firstApart_ = kNever;
  firstApartBall_ = 0;
  // Tick 0, where the two stand together.
  newest_ = 0;
  ticks_[0] = 0;
  distances_[0] = 0.0;
  count_ = 1;
}

bool Twin::measure(const World& world) {
  double farthest = 0.0;
  std::size_t ball = 0;
  bool differ = false;
  const std::size_t count = world.balls.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Vector3& a = world.balls[i].position;
    const Vector3& b = world_.balls[i].position;
    const double squared = (b - a).squaredLength();
    if (squared > farthest) farthest = squared, ball = i;
    differ = differ || !sameBits(a.x, b.x) || !sameBits(a.y, b.y) || !sameBits(a.z, b.z);
  }
  distance_ = squareRoot(farthest);
  farthest_ = ball;
  return differ;
}

void Twin::compare(std::uint64_t tick, const World& world, bool keepHistory) {
  const bool differ = measure(world);
  if (differ && firstDifferent_ == kNever) firstDifferent_ = tick;
  if (firstApart_ == kNever && distance_ > 0.0) {
    for (std::size_t i = 0; i < world.balls.size(); ++i) {
      const double reach = double(world.balls[i].radius);
      if ((world_.balls[i].position - world.balls[i].position).squaredLength() > reach * reach) {
        firstApart_ = tick;
        firstApartBall_ = i;
        break;
      }
    }
  }
  if (!keepHistory) return;
  // Ticks one after another: after ticks that kept none, it starts again.
  if (count_ > 0 && tickAt(count_ - 1) + 1 != tick) count_ = 0, newest_ = kLength - 1;
  newest_ = (newest_ + 1) % kLength;
  ticks_[newest_] = tick;
  distances_[newest_] = distance_;
  if (count_ < kLength) ++count_;
}

void Twin::steppedBackTo(std::uint64_t tick, const World& world) {
  measure(world);
  if (firstDifferent_ != kNever && firstDifferent_ > tick) firstDifferent_ = kNever;
  if (firstApart_ != kNever && firstApart_ > tick) firstApart_ = kNever;
  while (count_ > 0 && tickAt(count_ - 1) > tick) {
    newest_ = (newest_ + kLength - 1) % kLength;
    --count_;
  }
  // Stepped back past what it held, it starts again here.
  if (count_ == 0) {
    newest_ = 0;
    ticks_[0] = tick;
    distances_[0] = distance_;
    count_ = 1;
  }
}
