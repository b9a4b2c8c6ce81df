// The one table of scene keys: every row reads as it says, at its ends and
// past them, and its default is the demo's own scene.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "world/scene_key.h"
#include "world/scene_text.h"
#include "world/world.h"
#include "world/world_hash.h"

namespace {

std::uint64_t hashAfter(const Scene& scene, int ticks) {
  World world;
  world.populate(scene);
  for (int i = 0; i < ticks; ++i) world.advance();
  return hashWorld(world);
}

// A value for the key, given as one number (a vector takes it thrice).
std::string valueFor(const SceneKey& key, double number) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", number);
  return key.kind == SceneKey::Kind::vector ? std::string(text) + "," + text + "," + text : text;
}

class EveryKey : public ::testing::TestWithParam<std::size_t> {};

TEST_P(EveryKey, WrittenAtItsDefaultIsTheDemosScene) {
  const SceneKey& key = kSceneKeys[GetParam()];
  Scene scene;
  scene.sheet = 1;  // not the default: the text must set the whole scene
  std::string error;
  ASSERT_TRUE(parseScene(std::string(key.name) + "=" + key.defaultText(), scene, error)) << error;
  EXPECT_EQ(key.valueText(scene), key.defaultText());
  EXPECT_EQ(hashAfter(scene, 200), hashAfter(Scene{}, 200))
      << key.name << "=" << key.defaultText() << " is not the demo's scene";
}

TEST_P(EveryKey, TakesBothEndsOfItsRangeAndRefusesPastThemNamingIt) {
  const SceneKey& key = kSceneKeys[GetParam()];
  std::string error;
  if (key.kind == SceneKey::Kind::choice) {
    for (std::size_t i = 0; i < key.choiceCount; ++i) {
      Scene scene;
      ASSERT_TRUE(parseScene(std::string(key.name) + "=" + key.choices[i], scene, error)) << error;
      EXPECT_EQ(key.valueText(scene), key.choices[i]);
    }
  } else {
    for (double end : {key.lowest, key.highest}) {
      Scene scene;
      // Where the large ball's radius would not fit at its default place,
      // a smaller grid makes room.
      const std::string text = std::string(key.name) + "=" + valueFor(key, end);
      if (!parseScene(text, scene, error)) {
        EXPECT_NE(error.find("would start"), std::string::npos) << text << ": " << error;
      }
    }
  }
  const double past = key.kind == SceneKey::Kind::whole ? 1 : 0.001;
  for (const std::string& value :
       key.kind == SceneKey::Kind::choice
           ? std::vector<std::string>{"", "x", std::string(key.choices[0]) + "s"}
           : std::vector<std::string>{"", valueFor(key, key.lowest - past),
                                      valueFor(key, key.highest + past)}) {
    Scene scene;
    const std::string text = std::string(key.name) + "=" + value;
    EXPECT_FALSE(parseScene(text, scene, error)) << text;
    EXPECT_EQ(error.rfind(std::string(key.name) + " must be " + key.rangeWords() + ", not ", 0), 0u)
        << text << ": " << error;
  }
}

TEST_P(EveryKey, IsNamedInTheListOfKeysForAnUnknownOne) {
  Scene scene;
  std::string error;
  ASSERT_FALSE(parseScene("speed=2", scene, error));
  EXPECT_NE(error.find(kSceneKeys[GetParam()].name), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Table, EveryKey, ::testing::Range<std::size_t>(0, kSceneKeyCount),
                         [](const auto& info) { return std::string(kSceneKeys[info.param].name); });

// A number's text, as the page and the twin's scene write it, is one the
// reader takes back to the same bits: never an exponent.
TEST(SceneKeys, WriteSmallNumbersAsTheReaderTakesThem) {
  const SceneKey& restitution = *findSceneKey("restitution", 11);
  for (double value : {0.0001, 1.5e-05, 1e-07, 0.1, 0.30000000000000004, 1e-12, 0.0}) {
    Scene scene;
    scene.restitution = value;
    const std::string text = restitution.valueText(scene);
    EXPECT_EQ(text.find('e'), std::string::npos) << text;
    Scene read;
    std::string error;
    ASSERT_TRUE(parseScene("restitution=" + text, read, error)) << text << ": " << error;
    EXPECT_EQ(read.restitution, value) << text;
  }
  Scene scene;
  scene.velocity = {-0.0025, 5, -1e-05};
  EXPECT_EQ(findSceneKey("velocity", 8)->valueText(scene), "-0.0025,5,-0.00001");
}

TEST(SceneKeys, HaveOneRowEachAndAOneLineHelp) {
  for (std::size_t i = 0; i < kSceneKeyCount; ++i) {
    const SceneKey& key = kSceneKeys[i];
    EXPECT_EQ(findSceneKey(key.name, std::strlen(key.name)), &key) << key.name;
    EXPECT_NE(*key.help, '\0') << key.name;
    EXPECT_NE(*key.label, '\0') << key.name;
    // One line each, and nothing the page's JSON of them would escape.
    for (const char* text : {key.name, key.help, key.label}) {
      EXPECT_EQ(std::strpbrk(text, "\n\"\\"), nullptr) << key.name << ": " << text;
    }
    for (std::size_t c = 0; c < key.choiceCount; ++c) {
      EXPECT_EQ(std::strpbrk(key.choices[c], "\n\"\\"), nullptr) << key.name;
    }
    EXPECT_LT(key.kind == SceneKey::Kind::choice ? 0 : key.lowest, key.highest + 1) << key.name;
  }
  EXPECT_EQ(findSceneKey("shee", 4), nullptr);
  EXPECT_EQ(findSceneKey("sheets", 6), nullptr);
}

}  // namespace
