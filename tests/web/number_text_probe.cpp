// Prints writeNumber's text for doubles of every kind, one a line, with
// each one's bits: built natively, where the text is the standard library's
// to_chars, and for WebAssembly under node, where it is the page's own
// (sim/shortest_double.cpp with the digits of web/shortest_digits.cpp). The
// two outputs must be the same (tests/web/CMakeLists.txt).

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sim/number_text.h"
#include "tests/support/doubles_of_every_kind.h"

int main() {
  const std::vector<double> values = doublesOfEveryKind();
  for (double value : values) {
    for (double v : {value, -value}) {
      char text[64];
      *writeNumber(text, text + sizeof text, v) = '\0';
      std::uint64_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      std::printf("%016" PRIx64 " %s\n", bits, text);
    }
  }
  return 0;
}
