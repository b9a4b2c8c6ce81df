/*
 * Checks the text form of a scene in both directions: key=value pairs joined by ampersands are
 * read into a Scene, and a Scene is written back as such text. Two tables drive the reader, one of
 * texts it takes with the scene each must give, one of texts it refuses with a part of the error
 * line each must give. The remaining tests check the rule on where balls may start, the round trip
 * through the writer, and the reader of a single value, which is held to the same answers as the
 * reader of a whole text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "world/scene_key.h"
#include "world/scene_text.h"

namespace {

// One text that must be read, with the complete scene it gives. Keys that the text leaves out are
// expected at the defaults of Scene{}.
struct ReadCase {
  const char* name;
  const char* text;
  Scene expected;
};

// Tests are listed by the case's name rather than its bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

// Builds an expected scene from the defaults, so that a table row states just the fields that its
// text changes. It takes a plain function pointer, so a lambda passed here can't capture anything.
Scene with(void (*change)(Scene&)) {
  Scene scene;
  change(scene);
  return scene;
}

// Compares the doubles exactly, not within a tolerance, because the reader must give the same bits
// as the compiler gives for the same literal. The walls field is not compared here: a test that
// sets walls has to compare it itself, as the round trip below does.
void expectSame(const Scene& actual, const Scene& expected) {
  EXPECT_EQ(actual.sheet, expected.sheet);
  EXPECT_EQ(actual.grid, expected.grid);
  EXPECT_EQ(actual.radius, expected.radius);
  EXPECT_EQ(actual.velocity.x, expected.velocity.x);
  EXPECT_EQ(actual.velocity.y, expected.velocity.y);
  EXPECT_EQ(actual.velocity.z, expected.velocity.z);
  EXPECT_EQ(actual.restitution, expected.restitution);
  EXPECT_EQ(actual.mass, expected.mass);
}

class ReadScene : public ::testing::TestWithParam<ReadCase> {};

// The error string starts empty and must still be empty afterwards, so a successful read leaves no
// message behind.
TEST_P(ReadScene, GivesTheseKeysAndTheDefaultsForTheRest) {
  const ReadCase& c = GetParam();
  Scene scene;
  std::string error;
  ASSERT_TRUE(parseScene(c.text, scene, error)) << error;
  EXPECT_EQ(error, "");
  expectSame(scene, c.expected);
}

// The rows take values at the ends of the ranges, such as sheet 0 and 7 or radius 1 and 5, which
// the table of refusals then passes by one. TwentyDigits counts the zero before the point: 1 + 19
// digits are taken, while the 1 + 20 of RestitutionTooManyDigits are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadScene,
    ::testing::Values(
        ReadCase{"Empty", "", Scene{}},
        ReadCase{"SpecifiedSceneWrittenOutIsTheDefault",
                 "sheet=5&grid=3&radius=4&velocity=1,1,1&restitution=1&mass=volume", Scene{}},
        ReadCase{"AnyOrder", "restitution=0.5&sheet=6",
                 with([](Scene& s) { s.sheet = 6, s.restitution = 0.5; })},
        ReadCase{"NoSheetNoGrid", "sheet=0&grid=0",
                 with([](Scene& s) { s.sheet = 0, s.grid = 0; })},
        ReadCase{"LargestGroups", "sheet=7&grid=3",
                 with([](Scene& s) { s.sheet = 7, s.grid = 3; })},
        ReadCase{"SmallestRadius", "radius=1", with([](Scene& s) { s.radius = 1; })},
        ReadCase{"RadiusFive", "radius=5", with([](Scene& s) { s.radius = 5; })},
        ReadCase{"SignedFractions", "velocity=-5,+0.25,5", with([](Scene& s) {
                   // Both ends of the range, -5 and 5, are allowed, and a leading plus sign is
                   // read as well as a minus.
                   s.velocity = {-5, 0.25, 5};
                 })},
        // The nearest double, as any correct reader gives it.
        ReadCase{"DecimalFraction", "restitution=0.1", with([](Scene& s) { s.restitution = 0.1; })},
        ReadCase{"TwentyDigits", "restitution=0.1234567890123456789",
                 with([](Scene& s) { s.restitution = 0.1234567890123456789; })},
        ReadCase{"InelasticEnds", "restitution=0", with([](Scene& s) { s.restitution = 0; })},
        ReadCase{"EqualMasses", "mass=equal", with([](Scene& s) { s.mass = Scene::Mass::equal; })}),
    [](const auto& info) { return info.param.name; });

// Asks for the sign bit because -0.0 == 0.0 holds, so an EXPECT_EQ with zero would pass for either
// sign. Both spellings, -0 and -0.0, must lose their sign.
TEST(ReadScene, NegativeZeroReadsAsPositiveZero) {
  Scene scene;
  std::string error;
  ASSERT_TRUE(parseScene("velocity=-0,-0.0,0", scene, error)) << error;
  EXPECT_FALSE(std::signbit(scene.velocity.x));
  EXPECT_FALSE(std::signbit(scene.velocity.y));
}

// One text that must be refused. The named part is searched for anywhere in the message, so a row
// may give just the piece that matters to it.
struct BadCase {
  const char* name;
  const char* text;
  const char* named;  // the part of the message that names the key and its range
};

void PrintTo(const BadCase& c, std::ostream* out) {
  *out << c.name;
}

class BadScene : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadScene, IsRefusedWithOneLineNamingTheKeyAndLeavesTheSceneAlone) {
  const BadCase& c = GetParam();
  Scene scene;
  // Neither the default 5 nor the 1 that several bad texts begin with. For "sheet=1&" a reader
  // that stored each pair as it went would leave 1 here, and one that first reset the scene would
  // leave 5.
  scene.sheet = 2;
  std::string error;
  EXPECT_FALSE(parseScene(c.text, scene, error));
  EXPECT_NE(error.find(c.named), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  // Holds for the long value of HugeValue too, which the message must cut short and end with three
  // dots.
  EXPECT_LT(error.size(), 120u) << error;
  EXPECT_EQ(scene.sheet, 2) << "a refused text changes nothing";
}

// Each row breaks one rule. Numbers are plain decimals: an exponent, a point with no digit after
// it, a space or "nan" is refused even where the value would be in range, as 1e0 would be.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadScene,
    ::testing::Values(
        BadCase{"UnknownKey", "speed=2", "unknown key 'speed'"},
        BadCase{"KeysAreLowerCase", "Sheet=2", "unknown key 'Sheet'"},
        BadCase{"NoEquals", "sheet", "no value for 'sheet'"},
        BadCase{"NoValue", "sheet=", "sheet must be a whole number from 0 to 7, not nothing"},
        BadCase{"SheetTooLarge", "sheet=8", "sheet must be a whole number from 0 to 7, not '8'"},
        BadCase{"SheetNegative", "sheet=-1", "from 0 to 7, not '-1'"},
        BadCase{"SheetFraction", "sheet=5.0", "from 0 to 7, not '5.0'"},
        BadCase{"SheetSpaced", "sheet= 5", "from 0 to 7, not ' 5'"},
        BadCase{"GridTooLarge", "grid=4", "grid must be a whole number from 0 to 3, not '4'"},
        BadCase{"RadiusZero", "radius=0", "radius must be a whole number from 1 to 5, not '0'"},
        BadCase{"RadiusTooLarge", "radius=6", "from 1 to 5, not '6'"},
        BadCase{"VelocityTwoNumbers", "velocity=1,1",
                "velocity must be three numbers from -5 to 5 joined by commas, not '1,1'"},
        BadCase{"VelocityFourNumbers", "velocity=1,1,1,1", "not '1,1,1,1'"},
        BadCase{"VelocityOutOfRange", "velocity=1,5.5,1", "from -5 to 5"},
        BadCase{"VelocityExponent", "velocity=1e0,1,1", "not '1e0,1,1'"},
        BadCase{"VelocityNaN", "velocity=nan,1,1", "not 'nan,1,1'"},
        BadCase{"VelocityBarePoint", "velocity=1.,1,1", "not '1.,1,1'"},
        BadCase{"VelocityEmptyPart", "velocity=1,,1", "not '1,,1'"},
        // 21 digits: a browser need not round them to the nearest double.
        BadCase{"RestitutionTooManyDigits", "restitution=0.12345678901234567890",
                "not '0.12345678901234567890'"},
        BadCase{"RestitutionAboveOne", "restitution=1.5",
                "restitution must be a number from 0 to 1, not '1.5'"},
        BadCase{"RestitutionNegative", "restitution=-0.1", "from 0 to 1, not '-0.1'"},
        BadCase{"MassUnknown", "mass=heavy", "mass must be volume or equal, not 'heavy'"},
        BadCase{"KeyTwice", "sheet=1&sheet=2", "'sheet' is given twice"},
        BadCase{"TrailingAmpersand", "sheet=1&", "an empty key=value pair"},
        BadCase{"DoubleAmpersand", "sheet=1&&grid=2", "an empty key=value pair"},
        BadCase{"LeadingAmpersand", "&sheet=1", "an empty key=value pair"},
        // Control bytes never reach the one line.
        BadCase{"ControlBytes", "mass=\x1b[2J", "not '?[2J'"},
        BadCase{"HugeValue", "mass=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
                "xxx...'"}),
    [](const auto& info) { return info.param.name; });

// A scene built in code, not read, is checked by the same rule as a read one.
TEST(SceneFits, RefusesABallOutsideTheBox) {
  Scene scene;
  // Ball 0 starts at x = -45, and a ball's centre may lie at most 50 - radius from the middle.
  // Radius 5 gives 45, which just fits; radius 6 gives 44, which does not.
  scene.radius = 6;  // the corner it starts in leaves room for 5
  std::string error;
  EXPECT_FALSE(scene.fits(error));
  EXPECT_EQ(error, "ball 0 would start outside the box");
}

// Tries all 8 x 4 x 5 = 160 combinations of the three keys that decide which balls there are and
// how large ball 0 is. The other keys stay at their defaults.
TEST(SceneFits, TakesEveryReadableScene) {
  for (int sheet = 0; sheet <= 7; ++sheet) {
    for (int grid = 0; grid <= 3; ++grid) {
      for (int radius = 1; radius <= 5; ++radius) {
        Scene scene;
        scene.sheet = sheet, scene.grid = grid, scene.radius = radius;
        std::string error;
        EXPECT_TRUE(scene.fits(error)) << sheet << " " << grid << " " << radius << ": " << error;
      }
    }
  }
}

// A scene written as text reads back to itself, with only the keys that
// differ from the demo's scene written.
TEST(WriteScene, GivesTextThatReadsBackToTheSameScene) {
  // Each text is already in the writer's own form: keys in its order, none at its default value,
  // and each number in the digits it would choose. That is what lets the written text be compared
  // with the original exactly, so a new row must keep to that form.
  for (const char* text :
       {"", "sheet=6", "grid=0&radius=5", "velocity=-2.5,0.001,4.999999999999999",
        "restitution=0.3&walls=0.75&mass=equal",
        "sheet=0&grid=1&radius=1&velocity=0,0,-0.1&restitution=0&walls=0"}) {
    Scene scene;
    std::string error;
    ASSERT_TRUE(parseScene(text, scene, error)) << error;
    EXPECT_EQ(writeScene(scene), text);
    Scene read;
    ASSERT_TRUE(parseScene(writeScene(scene), read, error)) << error;
    expectSame(read, scene);
    EXPECT_EQ(read.walls, scene.walls);
  }
}

// One key's value read alone (as the page's lab reads a field) is read as
// parseScene reads it in a text: the same scene with the other keys as they
// were, or the same error line and the scene as it was. A value that holds
// another pair ("3&grid=0") is one bad value, not two keys.
TEST(ReadSceneValue, ReadsAsTheSceneReaderAndKeepsTheOtherKeys) {
  // Both values differ from the defaults, so a lost key would show. The cases below must not use
  // grid or walls, since the joined text would then give the key twice, which parseScene refuses.
  const std::string base = "grid=2&walls=0.5";
  const struct {
    const char* key;
    const char* value;
  } cases[] = {
      {"sheet", "3"},         {"sheet", "03"},
      {"sheet", "8"},         {"sheet", "abc"},
      {"sheet", ""},          {"restitution", "+0.50"},
      {"restitution", ".5"},  {"restitution", "1e-1"},
      {"restitution", "0,5"}, {"velocity", "+2.5,1,-1"},
      {"velocity", ".5,1,1"}, {"velocity", "1,1"},
      {"mass", "equal"},      {"mass", "Equal"},
      {"radius", "5"},
  };
  // The table does not say which values are good. What parseScene makes of the joined text, such
  // as "grid=2&walls=0.5&sheet=3", is the expected answer for the value read alone.
  for (const auto& c : cases) {
    const SceneKey* key = findSceneKey(c.key, std::string(c.key).size());
    ASSERT_NE(key, nullptr) << c.key;
    Scene before, whole;
    std::string error, wholeError;
    ASSERT_TRUE(parseScene(base, before, error)) << error;
    Scene scene = before;
    const bool read = parseSceneValue(*key, c.value, scene, error);
    const bool wholeRead = parseScene(base + "&" + c.key + "=" + c.value, whole, wholeError);
    EXPECT_EQ(read, wholeRead) << c.key << "=" << c.value;
    if (read) {
      expectSame(scene, whole);
      EXPECT_EQ(scene.grid, 2) << c.key << "=" << c.value;
      EXPECT_EQ(scene.walls, 0.5) << c.key << "=" << c.value;
    } else {
      // The two error lines must be equal word for word, so the single reader can't phrase its
      // own.
      EXPECT_EQ(error, wholeError) << c.key << "=" << c.value;
      expectSame(scene, before);
    }
  }
  Scene scene, before;
  std::string error;
  // This value can't go through the comparison above: joined into a text, its ampersand would
  // start a second pair. Read alone, it is quoted whole in the message.
  EXPECT_FALSE(parseSceneValue(*findSceneKey("sheet", 5), "3&grid=0", scene, error));
  EXPECT_EQ(error, "sheet must be a whole number from 0 to 7, not '3&grid=0'");
  expectSame(scene, before);
}

}  // namespace
