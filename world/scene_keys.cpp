#include <cstdlib>
#include <cstring>

#include "sim/number_text.h"
#include "world/scene_key.h"

namespace {

using Kind = SceneKey::Kind;

// In the order of Scene::Mass.
const char* const kMassNames[] = {"volume", "equal"};

constexpr SceneKey whole(const char* name, int lowest, int highest, const char* help,
                         const char* label, int Scene::*member) {
  SceneKey key{name, Kind::whole, double(lowest), double(highest), help, label};
  key.whole = member;
  return key;
}

constexpr SceneKey number(const char* name, double lowest, double highest, const char* help,
                          const char* label, double Scene::*member) {
  SceneKey key{name, Kind::number, lowest, highest, help, label};
  key.number = member;
  return key;
}

constexpr SceneKey vector(const char* name, double lowest, double highest, const char* help,
                          const char* label, Vector3 Scene::*member) {
  SceneKey key{name, Kind::vector, lowest, highest, help, label};
  key.vector = member;
  return key;
}

constexpr SceneKey choice(const char* name, const char* help, const char* label,
                          Scene::Mass Scene::*member, const char* const* names, std::size_t count) {
  SceneKey key{name, Kind::choice, 0, 0, help, label};
  key.choice = member;
  key.choices = names;
  key.choiceCount = count;
  return key;
}

// The shortest digits that read back to the same double, written as the
// scene reader takes them: a sign, digits and a fraction, never an exponent
// ("1e-04" is written 0.0001).
std::string shortest(double value) {
  char text[32];
  const std::string written(text, writeNumber(text, text + sizeof text, value));
  const std::size_t e = written.find('e');
  if (e == std::string::npos) return written;
  const bool negative = written[0] == '-';
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
    if (written[i] != '.') digits += written[i];
  }
  // The point's place in digits: after the first digit, moved by the exponent.
  const long point = 1 + std::strtol(written.c_str() + e + 1, nullptr, 10);
  std::string plain;
  if (point <= 0) {
    plain = "0." + std::string(std::size_t(-point), '0') + digits;
  } else if (std::size_t(point) >= digits.size()) {
    plain = digits + std::string(std::size_t(point) - digits.size(), '0');
  } else {
    plain = digits.substr(0, std::size_t(point)) + "." + digits.substr(std::size_t(point));
  }
  return (negative ? "-" : "") + plain;
}

}  // namespace

// The scene's keys, made as the program is compiled (constexpr), so that no
// code runs to make them. A new key needs a row here, its member in Scene (whose
// initialiser is its default), the world code that uses it, and its tests.
const SceneKey kSceneKeys[] = {
    // name, range, help (balls-sim --help, the man page), label (the lab)
    whole("sheet", 0, 7, "side of the sheet of small balls", "Small balls, side of the sheet",
          &Scene::sheet),
    whole("grid", 0, 3, "side of the grid of medium balls, 6 apart",
          "Medium balls, side of the grid", &Scene::grid),
    whole("radius", 1, 5, "the large ball's radius", "Large ball’s radius", &Scene::radius),
    vector("velocity", -5, 5, "the large ball's velocity, in world units a tick",
           "Large ball’s velocity", &Scene::velocity),
    number("restitution", 0, 1,
           "the share of the relative speed along the line of centres that a collision keeps",
           "Restitution of collisions", &Scene::restitution),
    number("walls", 0, 1, "the share of a ball's speed across a wall that a bounce keeps",
           "Restitution of the walls", &Scene::walls),
    choice("mass", "each ball's mass: its radius cubed, or 1 for every ball", "Mass", &Scene::mass,
           kMassNames, sizeof kMassNames / sizeof kMassNames[0]),
};

const std::size_t kSceneKeyCount = sizeof kSceneKeys / sizeof kSceneKeys[0];

const SceneKey* findSceneKey(const char* name, std::size_t length) {
  for (const SceneKey& key : kSceneKeys) {
    if (std::strlen(key.name) == length && std::memcmp(key.name, name, length) == 0) return &key;
  }
  return nullptr;
}

std::string SceneKey::spanText() const {
  return shortest(lowest) + "..." + shortest(highest);
}

std::string SceneKey::rangeText() const {
  switch (kind) {
    case Kind::whole:
    case Kind::number:
      return spanText();
    case Kind::vector:
      return "X,Y,Z";
    case Kind::choice:
      break;
  }
  std::string text;
  for (std::size_t i = 0; i < choiceCount; ++i) text += (i ? "|" : "") + std::string(choices[i]);
  return text;
}

std::string SceneKey::rangeWords() const {
  const std::string span = "from " + shortest(lowest) + " to " + shortest(highest);
  switch (kind) {
    case Kind::whole:
      return "a whole number " + span;
    case Kind::number:
      return "a number " + span;
    case Kind::vector:
      return "three numbers " + span + " joined by commas";
    case Kind::choice:
      break;
  }
  std::string text;
  for (std::size_t i = 0; i < choiceCount; ++i) {
    text += i == 0 ? "" : i + 1 == choiceCount ? " or " : ", ";
    text += choices[i];
  }
  return text;
}

std::string SceneKey::defaultText() const {
  return valueText(Scene{});
}

std::string SceneKey::valueText(const Scene& scene) const {
  switch (kind) {
    case Kind::whole:
      return std::to_string(scene.*whole);
    case Kind::number:
      return shortest(scene.*number);
    case Kind::vector: {
      const Vector3& v = scene.*vector;
      return shortest(v.x) + "," + shortest(v.y) + "," + shortest(v.z);
    }
    case Kind::choice:
      break;
  }
  return choices[static_cast<std::size_t>(scene.*choice)];
}
