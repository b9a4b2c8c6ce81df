#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "world/scene.h"

// What the balls-sim command line asks for.
struct SimOptions {
  std::uint64_t ticks = 1000;  // ticks to run
  std::uint64_t every = 0;     // print every this many ticks; 0 until read
  Scene scene;                 // the starting scene (--scene)
  bool reverse = false;        // negate every velocity at tick reverseAt (--reverse-at)
  std::uint64_t reverseAt = 0;
  bool hash = false;        // print the state's hash instead of CSV
  bool collisions = false;  // print the exchanges instead of the balls
  bool help = false;        // print the help and run nothing
  bool version = false;     // print the version and run nothing
};

// The one-line synopsis, shown with every error.
extern const char kSimUsage[];
// The full help, for --help, with a line for each scene key (kSceneKeys).
std::string simHelp();
// The longest part of an argument that an error message echoes.
constexpr std::size_t kLongestEcho = 64;

// Reads argv[1] ... argv[argc - 1] into options. On a bad argument returns
// false with a one-line message in error that names it, cut to its first
// kLongestEcho bytes; options may then be partly filled in.
bool parseSimOptions(int argc, const char* const* argv, SimOptions& options, std::string& error);
