#include "sim/number_text.h"

#include <charconv>

#include "sim/shortest_double.h"

// The standard library's where it has one for floating point, the same
// digits from our own code elsewhere (WebAssembly's).
char* writeNumber(char* first, char* last, double value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  return std::to_chars(first, last, value).ptr;
#else
  static_cast<void>(last);
  return writeShortestDouble(first, value);
#endif
}
