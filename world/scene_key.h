#pragma once

#include <cstddef>
#include <string>

#include "world/scene.h"

// One key of a scene's text: its name, what it sets, its range, its label
// in the page's lab, and where
// its value goes in a Scene. Every key is written once, in kSceneKeys
// (scene_keys.cpp); the scene reader, its error lines, balls-sim's help, the
// page's lab controls and the checks on the documentation all read them
// there. A key's default is the value a Scene{} holds.
struct SceneKey {
  enum class Kind {
    whole,   // plain digits, lowest ... highest
    number,  // a decimal, lowest ... highest
    vector,  // three decimals joined by commas, each lowest ... highest
    choice,  // one of the names in choices
  };

  const char* name;  // as the text writes it: "sheet"
  Kind kind;
  double lowest;  // the range, for every kind but a choice
  double highest;
  const char* help;   // one line, lower case, no final stop: what it sets
  const char* label;  // a control's short name for it, as the page's lab shows it

  // Where the value goes: the one member of its kind's type.
  int Scene::*whole = nullptr;
  double Scene::*number = nullptr;
  Vector3 Scene::*vector = nullptr;
  Scene::Mass Scene::*choice = nullptr;
  // A choice's names, in the order of its enum's values.
  const char* const* choices = nullptr;
  std::size_t choiceCount = 0;

  // The range as the help writes it after "name=": "0...7", "X,Y,Z",
  // "volume|equal".
  std::string rangeText() const;
  // Lowest to highest, as "-5...5": for a vector, each component's.
  std::string spanText() const;
  // The range as an error line says it: "a whole number from 0 to 7".
  std::string rangeWords() const;
  // The value a Scene{} holds, as the text would write it: "5", "1,1,1".
  std::string defaultText() const;
  // The value that scene holds, the same way.
  std::string valueText(const Scene& scene) const;
};

// Every key, in the order the help lists them.
extern const SceneKey kSceneKeys[];
extern const std::size_t kSceneKeyCount;

// The key of that name, or nullptr.
const SceneKey* findSceneKey(const char* name, std::size_t length);
