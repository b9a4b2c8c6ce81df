// The page's strtod: the browser's own reading of a decimal number (its
// Number), which rounds to the nearest double as every strtod of the native
// builds does, instead of the C library's scanner, which computes in 128-bit
// long doubles and weighs 12 KB in the program. The world calls it only with
// a plain decimal that it has checked itself (world/scene_text.cpp); this
// one reads no hexadecimal, infinity or leading spaces, and sets no end.
// Its float and long double kin stand in the same way, since the standard
// library's strings name them (std::stof, std::stold) though nothing here
// calls those.

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace {

EM_JS(double, readDecimal, (const char* text), { return Number(UTF8ToString(text)); });

}  // namespace

extern "C" double strtod(const char* text, char** end) {
  if (end != nullptr) *end = nullptr;
  return readDecimal(text);
}

extern "C" float strtof(const char* text, char** end) {
  return static_cast<float>(strtod(text, end));
}

extern "C" long double strtold(const char* text, char** end) {
  return strtod(text, end);
}
