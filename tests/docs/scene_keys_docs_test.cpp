// The documents that list the scene's keys say what the one table of them
// says: a key's name, range, help and default. Where one doesn't, the
// failure names the file and gives the lines to put there.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

#include "world/scene_key.h"

namespace {

std::string readSource(const char* path) {
  std::ifstream in(std::string(BALLS_SOURCE_DIR) + "/" + path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Text for roff: a minus is \-.
std::string roff(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

// The key's help as a sentence, with its range where the name doesn't show
// it and its default.
std::string sentence(const SceneKey& key) {
  std::string text = key.help;
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (key.kind == SceneKey::Kind::vector) text += ", each " + key.spanText();
  return text + " (default " + key.defaultText() + ").";
}

class ManPage : public ::testing::TestWithParam<std::size_t> {};

// Under --scene, each key is a tagged paragraph; more may follow it.
TEST_P(ManPage, ListsTheKeyAsTheTableHasIt) {
  const SceneKey& key = kSceneKeys[GetParam()];
  const char* const file = "data/man/balls-sim.1";
  const std::string entry = ".TP\n.BR " + std::string(key.name) + "= " + roff(key.rangeText()) +
                            "\n" + roff(sentence(key)) + "\n";
  EXPECT_NE(readSource(file).find(entry), std::string::npos)
      << file << ": under --scene, the entry for the key '" << key.name
      << "' (world/scene_keys.cpp) should read:\n"
      << entry;
}

INSTANTIATE_TEST_SUITE_P(Table, ManPage, ::testing::Range<std::size_t>(0, kSceneKeyCount),
                         [](const auto& info) { return std::string(kSceneKeys[info.param].name); });

}  // namespace
