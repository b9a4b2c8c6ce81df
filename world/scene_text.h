#pragma once

#include <string>
#include <string_view>

#include "world/scene.h"

struct SceneKey;

// Reads a scene written as key=value pairs joined by '&', in any order, for
// example "sheet=6&restitution=0.5"; a key left out keeps its default, and
// "" is the default scene. The keys, their ranges and their defaults are
// the rows of kSceneKeys (scene_key.h).
//
// Whole numbers are plain digits; other numbers may have a sign and a
// fraction ("-0.25"), at most 20 digits in all, and read as the nearest
// double, on every machine and in every browser.
// On a bad text returns false, with one line in error that names the key
// and its range, and leaves scene as it was. A scene whose balls would
// start overlapping or outside the box is refused too.
bool parseScene(std::string_view text, Scene& scene, std::string& error);

// The scene as text for parseScene and balls-sim --scene: the keys whose
// value differs from the demo's scene's, in the order of kSceneKeys, each
// as SceneKey::valueText writes it ("sheet=6&velocity=1,-0.5,1"); "" for the
// demo's scene. It reads back to the same scene, to the bit, for every
// number that has a shortest text of at most 20 digits without an exponent:
// every one from 0.001 up in magnitude, and 0.
std::string writeScene(const Scene& scene);

// One key's value, as parseScene reads it in a text, into scene: the other
// keys stay as scene holds them. On a bad value returns false, with
// parseScene's line for it, and leaves scene as it was. Whether the balls
// then fit is the caller's to ask (Scene::fits).
bool parseSceneValue(const SceneKey& key, std::string_view value, Scene& scene, std::string& error);
