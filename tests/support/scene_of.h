#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "world/scene_text.h"

// The scene a text gives; a text the reader refuses fails the test that
// asked, with the reader's reason, and gives the default scene.
inline Scene sceneOf(std::string_view text) {
  Scene scene;
  std::string error;
  EXPECT_TRUE(parseScene(text, scene, error)) << text << ": " << error;
  return scene;
}
