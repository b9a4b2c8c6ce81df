#include "world/scene_text.h"

#include "world/scene_key.h"

#include <algorithm>
#include <cstdlib>

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#include <charconv>
#endif

namespace {

// The most digits a number may have.
constexpr std::size_t kMostDigits = 20;

// The longest value that an error echoes; the rest is cut with a mark.
constexpr std::size_t kLongestEcho = 32;

// A value as an error may show it on one line: printable ASCII only.
std::string quoted(std::string_view value) {
  std::string text = "'";
  for (std::size_t i = 0; i < value.size() && i < kLongestEcho; ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    text += byte >= 0x20 && byte < 0x7f ? static_cast<char>(byte) : '?';
  }
  return text + (value.size() > kLongestEcho ? "...'" : "'");
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A whole number from lowest to highest: plain digits, at most two of them.
bool readWhole(std::string_view text, int lowest, int highest, int& value) {
  if (text.empty() || text.size() > 2) return false;
  int read = 0;
  for (char c : text) {
    if (!isDigit(c)) return false;
    read = read * 10 + (c - '0');
  }
  if (read < lowest || read > highest) return false;
  value = read;
  return true;
}

// A decimal number from lowest to highest: an optional sign, digits, and an
// optional point with digits after it, read as the nearest double.
bool readNumber(std::string_view text, double lowest, double highest, double& value) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const std::size_t digits = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  if (i == digits) return false;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fraction = ++i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == fraction) return false;
  }
  // At most 20 digits: every reader rounds those to the nearest double,
  // the browser's too (which may cut longer ones short).
  const std::size_t sign = digits;
  const std::size_t point = text.find('.') == std::string_view::npos ? 0 : 1;
  if (i != text.size() || text.size() - sign - point > kMostDigits) return false;

  // Both round correctly to nearest; strtod is for the standard libraries
  // without a floating-point from_chars. The program never sets a locale,
  // so its point is '.'.
  // from_chars takes a '-' but no '+'.
  const std::string_view magnitude = text[0] == '+' ? text.substr(1) : text;
  double read = 0.0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  std::from_chars(magnitude.data(), magnitude.data() + magnitude.size(), read);
#else
  const std::string copy(magnitude);
  read = std::strtod(copy.c_str(), nullptr);
#endif
  if (!(read >= lowest && read <= highest)) return false;
  value = read == 0.0 ? 0.0 : read;  // -0 is 0: the same scene, the same bits
  return true;
}

// Three numbers joined by commas, each from lowest to highest.
bool readVector(std::string_view text, double lowest, double highest, Vector3& value) {
  double parts[3];
  for (int axis = 0; axis < 3; ++axis) {
    const std::size_t comma = axis < 2 ? text.find(',') : text.size();
    if (comma == std::string_view::npos) return false;
    if (!readNumber(text.substr(0, comma), lowest, highest, parts[axis])) return false;
    text.remove_prefix(axis < 2 ? comma + 1 : comma);
  }
  value = {parts[0], parts[1], parts[2]};
  return true;
}

// The keys' names as a list: "sheet, grid, ... and mass".
std::string keyNames() {
  std::string text;
  for (std::size_t i = 0; i < kSceneKeyCount; ++i) {
    text += i == 0 ? "" : i + 1 == kSceneKeyCount ? " and " : ", ";
    text += kSceneKeys[i].name;
  }
  return text;
}

// One key's value into the scene, as its row in kSceneKeys says; false with
// the error naming the key's range.
bool readPair(std::string_view name, std::string_view value, Scene& scene, std::string& error) {
  const SceneKey* key = findSceneKey(name.data(), name.size());
  if (key == nullptr) {
    error = "unknown key " + quoted(name) + "; the keys are " + keyNames();
    return false;
  }
  return parseSceneValue(*key, value, scene, error);
}

}  // namespace

bool parseScene(std::string_view text, Scene& scene, std::string& error) {
  Scene read;
  std::string seen = "&";  // the keys given so far, each followed by '&'
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('&'), text.size());
    const std::string_view pair = text.substr(0, end);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) {
      error = pair.empty() ? "an empty key=value pair (two '&' together, or one at an end)"
                           : "no value for " + quoted(pair) + ": write key=value";
      return false;
    }
    const std::string_view key = pair.substr(0, equals);
    if (seen.find("&" + std::string(key) + "&") != std::string::npos) {
      error = quoted(key) + " is given twice";
      return false;
    }
    if (!readPair(key, pair.substr(equals + 1), read, error)) return false;
    seen += std::string(key) + "&";
    if (end == text.size()) break;
    text.remove_prefix(end + 1);
    if (text.empty()) {
      error = "an empty key=value pair (two '&' together, or one at an end)";
      return false;
    }
  }
  if (!read.fits(error)) return false;
  scene = read;
  return true;
}

std::string writeScene(const Scene& scene) {
  std::string text;
  for (std::size_t i = 0; i < kSceneKeyCount; ++i) {
    const std::string value = kSceneKeys[i].valueText(scene);
    if (value == kSceneKeys[i].defaultText()) continue;
    text += (text.empty() ? "" : "&") + std::string(kSceneKeys[i].name) + "=" + value;
  }
  return text;
}

bool parseSceneValue(const SceneKey& key, std::string_view value, Scene& scene,
                     std::string& error) {
  bool read = false;
  switch (key.kind) {
    case SceneKey::Kind::whole:
      read = readWhole(value, int(key.lowest), int(key.highest), scene.*key.whole);
      break;
    case SceneKey::Kind::number:
      read = readNumber(value, key.lowest, key.highest, scene.*key.number);
      break;
    case SceneKey::Kind::vector:
      read = readVector(value, key.lowest, key.highest, scene.*key.vector);
      break;
    case SceneKey::Kind::choice:
      for (std::size_t i = 0; i < key.choiceCount && !read; ++i) {
        if (value == key.choices[i]) {
          scene.*key.choice = static_cast<Scene::Mass>(i);
          read = true;
        }
      }
      break;
  }
  if (!read) {
    error = std::string(key.name) + " must be " + key.rangeWords() + ", not " +
            (value.empty() ? "nothing" : quoted(value));
  }
  return read;
}
